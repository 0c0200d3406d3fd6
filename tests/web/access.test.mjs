// The page by keyboard alone, and axe-core's checks in every state the tests reach.

import assert from "node:assert/strict";
import {test} from "node:test";

import {
  convertOnPage, convertTool, dropFiles, focused, openPage, openTag, pageSuite, resultLines,
  tagFile, tagPath, whenIdle, withPage,
} from "./harness.mjs";

const suite = pageSuite();

test("the keyboard alone opens, walks the panel in the design's order and converts", async () => {
  await withPage(suite.browser, async ({page}) => {
    // Waited for from the start: the browser intercepts its file prompt only some time after
    // the first wait for one is set up.
    const choosing = page.waitForEvent("filechooser");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "mnuFile");
    await page.keyboard.press("Enter");
    assert.equal(await focused(page), "mnuFileOpen");
    await page.keyboard.press("Enter");
    const chooser = await choosing;
    assert.ok(chooser.isMultiple());
    await chooser.setFiles(tagPath(suite.tags, "four"));
    await whenIdle(page);
    assert.equal(await page.$("#mnuFileItems:not([hidden])"), null, "the menu closed");

    // Export Texture Coords, Export Normals, the list, Convert!, as the window's focus order.
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "Check2");
    await page.keyboard.press("Space");
    assert.equal(await page.isChecked("#Check2 input"), false);
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "Check1");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "List1");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    assert.equal(await page.getAttribute("#List1", "aria-activedescendant"), "List1_1");
    assert.equal(await page.getAttribute("#List1_1", "aria-selected"), "true");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "Command1");
    // The check boxes change nothing in the file.
    const offered = await convertOnPage(page, () => page.keyboard.press("Enter"));
    const expected = convertTool(["-o", "-", tagPath(suite.tags, "four")], true).stdout;
    assert.ok(offered.bytes.equals(expected));

    // Alt+V, the View menu's access letter, and Escape closes it again.
    await page.keyboard.press("Alt+V");
    assert.equal(await focused(page), "mnuViewUvLayout");
    await page.keyboard.press("Escape");
    assert.equal(await focused(page), "mnuView");
    assert.equal(await page.$("#mnuViewItems:not([hidden])"), null);
  });
});

// axe's violations of the page as it stands, "rule: targets" each.
async function violations(page) {
  const results = await page.evaluate(() => axe.run(document));
  return results.violations.map((v) => v.id + " (" + v.impact + "): " +
                                       v.nodes.map((n) => n.target).join(", "));
}

test("axe-core finds no accessibility violation in any state of the page", async () => {
  const opened = await openPage(suite.browser, {bypassCSP: true});  // to let axe's script in
  const page = opened.page;
  try {
    await page.addScriptTag({path: new URL(import.meta.resolve("axe-core/axe.min.js")).pathname});
    // Each state is reached from the one before, and checked.
    const states = [
      ["the page as it opens", async () => {}],
      ["the File menu open", () => page.click("#mnuFile")],
      ["the View menu open", () => page.keyboard.press("ArrowRight").then(
          () => page.keyboard.press("Enter"))],
      ["the message box", async () => {
        await page.keyboard.press("Escape");
        await page.click("#Command1");
        await page.waitForSelector("#warningDialog[open]");
      }],
      ["the result lines", async () => {
        await page.click("#warningOk");
        await dropFiles(page, ["four", "damaged"].map((name) => tagFile(suite.tags, name)));
        await resultLines(page, 2);
      }],
      ["the UV layout view", async () => {
        await openTag(page, tagPath(suite.tags, "hall"));
        await page.click("#mnuView");
        await page.click("#mnuViewUvLayout");
        await page.waitForSelector("#uvFigures td");
        await whenIdle(page);
      }],
      ["the pointer over a chart", async () => {
        const box = await page.$eval("#uvPage", (c) => c.getBoundingClientRect().toJSON());
        await page.mouse.move(box.x + box.width * 0.2, box.y + box.height * 0.2);
        await page.waitForFunction(() => document.getElementById("uvPointer").textContent !== "");
      }],
    ];
    for (const [state, reach] of states) {
      await reach();
      assert.deepEqual(await violations(page), [], state);
    }
    assert.deepEqual(opened.failures, [], "the page threw");
  } finally {
    await opened.context.close();
  }
});

// What axe cannot judge: that the names say the right thing.
test("the page chooser is named Lightmap, described by its range; the pointer's text is live",
     async () => {
  await withPage(suite.browser, async ({page}) => {
    await openTag(page, tagPath(suite.tags, "hall"));
    await page.click("#mnuView");
    await page.click("#mnuViewUvLayout");
    await whenIdle(page);
    const chooser = page.getByRole("spinbutton", {name: "Lightmap", exact: true});
    assert.equal(await chooser.getAttribute("id"), "uvLightmap");
    const described = await chooser.evaluate((input) => document.getElementById(
        input.getAttribute("aria-describedby")).textContent);
    assert.equal(described, "(0 to 2)");
    assert.equal(await page.getByRole("heading", {level: 1}).count(), 1);
    assert.equal(await page.locator("#uvPointer").getAttribute("aria-live"), "polite");
  });
});

// The front-end table gives the page its menus; each item it gives must do something there.
test("the menus are the front-end table's, every item with its command", async () => {
  await withPage(suite.browser, async ({page}) => {
    const [table, made] = await page.evaluate(() => [
      quarvelFrontEnd.menus.map((menu) => [menu.name, menu.items.map((item) => item.name)]),
      [...document.querySelectorAll("#menuBar [aria-haspopup]")].map((title) => [title.id,
          [...document.getElementById(title.id + "Items").children].map((item) => item.id)]),
    ]);
    assert.deepEqual(made, table);
    assert.ok(table.length >= 2, JSON.stringify(table));
  });
});
