// The module's memory only grows while its worker lives: after a large file the page must let
// it go, or a tab keeps gigabytes for a small tag. Measured as the browser's renderers hold it.

import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {test} from "node:test";

import {
  build, convertOnPage, convertTool, launch, openPage, openTag, pageSuite, tagPath,
} from "./harness.mjs";

const suite = pageSuite();

// The resident bytes of the browser's renderer processes (the page and its worker among them).
async function rendererBytes(browser) {
  const session = await browser.newBrowserCDPSession();
  const {processInfo} = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  let bytes = 0;
  for (const process of processInfo.filter((info) => info.type === "renderer")) {
    const status = fs.readFileSync(`/proc/${process.id}/status`, "utf8");
    bytes += Number(/^VmRSS:\s+(\d+) kB/m.exec(status)[1]) * 1024;
  }
  return bytes;
}

test("after a tag of 176 MB, a small one opened lets the large one's memory go", async () => {
  const large = path.join(suite.tags, "large-2m.scenario_structure_bsp");
  execFileSync(path.join(build, "bin/quarvel_large_tag"), [large, "2000000"]);
  const largeBytes = fs.statSync(large).size;
  // A browser of its own, so that its renderers are this page's.
  const browser = await launch();
  try {
    const {page, failures} = await openPage(browser);
    await openTag(page, large);
    const holding = await rendererBytes(browser);
    await openTag(page, tagPath(suite.tags, "four"));
    const after = await rendererBytes(browser);
    assert.ok(holding - after > 0.75 * largeBytes,
              `the renderers hold ${(holding / 1e6).toFixed(0)} MB with the large tag, ` +
              `${(after / 1e6).toFixed(0)} MB after the small one`);
    // The small tag is the loaded one, listed and converted as ever.
    await page.waitForSelector("#List1_3[data-named=true]");
    assert.equal(await page.textContent("#List1_3"), "3_water");
    const offered = await convertOnPage(page);
    assert.ok(offered.bytes.equals(convertTool(["-o", "-", tagPath(suite.tags, "four")], true).stdout));
    assert.deepEqual(failures, []);
  } finally {
    await browser.close();
    fs.rmSync(large, {force: true});
  }
});
