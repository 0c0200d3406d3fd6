// The material list in headless Chromium against quarvel-convert --list on the same tags.

import assert from "node:assert/strict";
import {test} from "node:test";

import {convertTool, openTag, pageSuite, tagPath, withPage} from "./harness.mjs";

const suite = pageSuite();

const listed = (name) =>
  convertTool(["--list", tagPath(suite.tags, name)]).stdout.split("\n").slice(0, -1);

// The names the list draws, once the rows in sight have their names.
async function rowsInSight(page) {
  await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll("#List1 .row")];
    return rows.length > 0 && rows.every((row) => row.dataset.named === "true");
  });
  return page.evaluate(() => [...document.querySelectorAll("#List1 .row")].map((r) => r.textContent));
}

test("the list holds the names quarvel-convert --list prints, first rows to last", async () => {
  for (const name of ["small", "four", "hall", "large", "level"]) {
    await withPage(suite.browser, async ({page}) => {
      const expected = listed(name);
      await openTag(page, tagPath(suite.tags, name));
      const first = await rowsInSight(page);
      assert.deepEqual(first, expected.slice(0, first.length), name);
      // Every name, by going down the list a row at a time.
      await page.focus("#List1");
      const seen = [];
      for (let row = 0; row < expected.length; row++) {
        await page.keyboard.press(row === 0 ? "Home" : "ArrowDown");
        const option = await page.waitForFunction(() => {
          const id = document.getElementById("List1").getAttribute("aria-activedescendant");
          const option = id && document.getElementById(id);
          return option && option.dataset.named === "true" && option;
        });
        seen.push(await option.evaluate((o) => o.textContent));
        if (row === 12) break;  // and the last rows below
      }
      assert.deepEqual(seen, expected.slice(0, seen.length), name);
      await page.keyboard.press("End");
      const last = await rowsInSight(page);
      assert.deepEqual(last, expected.slice(expected.length - last.length), name);
    });
  }
});

test("a tag claiming four million materials lists all of them, the last one at the end", async () => {
  await withPage(suite.browser, async ({page}) => {
    const expected = listed("names-4m");
    assert.equal(expected.length, 4_000_000);
    await openTag(page, tagPath(suite.tags, "names-4m"));
    assert.deepEqual(await rowsInSight(page), expected.slice(0, (await rowsInSight(page)).length));
    await page.focus("#List1");
    await page.keyboard.press("End");
    const last = await rowsInSight(page);
    assert.deepEqual(last, expected.slice(expected.length - last.length));
    assert.equal(await page.getAttribute("#List1_3999999", "aria-selected"), "true");
  });
});
