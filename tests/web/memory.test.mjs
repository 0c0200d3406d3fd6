// The module's memory only grows while its worker lives: after a large file the page must let
// it go, or a tab keeps gigabytes for a small tag. Measured as the browser's renderers hold it.

import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {test} from "node:test";

import {
  build, convertOnPage, convertTool, launch, openPage, openTag, pageSuite, tagPath,
  whenIdle,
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

// Each case starts from the small tag "four" opened, does something large, and must end
// holding little more than at the start. `then` checks the state it ends in.
const cases = [
  {what: "a large tag opened, then the small one again",
   large: async (page, files) => {
     await openTag(page, files.large);
     await openTag(page, tagPath(suite.tags, "four"));
   },
   then: async (page) => {
     await page.waitForSelector("#List1_3[data-named=true]");
     assert.equal(await page.textContent("#List1_3"), "3_water");
   }},
  {what: "a large damaged tag refused",
   large: async (page, files) => {
     await openTag(page, files.damaged);
     await page.waitForSelector("#warningDialog[open]");
     await page.click("#warningOk");
   },
   then: async (page) => {
     // As in the window: the list emptied, the tag opened before still converts.
     assert.equal(await page.$$eval("#List1 .row", (rows) => rows.length), 0);
   }},
  {what: "a large file of zeros opened",
   large: async (page, files) => {
     await openTag(page, files.zeros);
     await page.waitForSelector("#resultLines li");
   },
   then: async () => {}},
];

test("after a file of 176 MB the page lets its memory go", async () => {
  const large = path.join(suite.tags, "large-2m.scenario_structure_bsp");
  execFileSync(path.join(build, "bin/quarvel_large_tag"), [large, "2000000"]);
  const damaged = path.join(suite.tags, "damaged-2m.scenario_structure_bsp");
  const bytes = fs.readFileSync(large);
  bytes.writeUInt32BE(0x7FFFFFFF, 324);  // the lightmap count
  fs.writeFileSync(damaged, bytes);
  const zeros = path.join(suite.tags, "zeros.scenario_structure_bsp");
  fs.writeFileSync(zeros, Buffer.alloc(bytes.length));
  const files = {large, damaged, zeros};
  const fourObj = convertTool(["-o", "-", tagPath(suite.tags, "four")], true).stdout;
  try {
    for (const c of cases) {
      // A browser of its own, so that its renderers are this page's.
      const browser = await launch();
      try {
        const {page, failures} = await openPage(browser);
        await openTag(page, tagPath(suite.tags, "four"));
        const start = await rendererBytes(browser);
        await c.large(page, files);
        await whenIdle(page);
        const end = await rendererBytes(browser);
        assert.ok(end - start < 0.25 * bytes.length,
                  `${c.what}: the renderers held ${(start / 1e6).toFixed(0)} MB before, ` +
                  `${(end / 1e6).toFixed(0)} MB after`);
        await c.then(page);
        const offered = c.what.includes("zeros") ? null : await convertOnPage(page);
        if (offered) assert.ok(offered.bytes.equals(fourObj), c.what);
        assert.deepEqual(failures, [], c.what);
      } finally {
        await browser.close();
      }
    }
  } finally {
    for (const file of Object.values(files)) fs.rmSync(file, {force: true});
  }
});
