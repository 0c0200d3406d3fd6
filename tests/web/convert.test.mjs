// "Convert!" and a batch of dropped tags in headless Chromium, against quarvel-convert -o on
// the same tags.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";

import {
  convertOnPage, convertTool, dropFiles, openTag, pageSuite, resultLines, site, tagFile, tagPath,
  whenIdle, windowMessage, withPage,
} from "./harness.mjs";

const suite = pageSuite();
const tag = (name) => tagPath(suite.tags, name);
const converted = (name) => convertTool(["-o", "-", tag(name)], true).stdout;

test("Convert! downloads the file quarvel-convert -o writes, named by the .obj rule", async () => {
  for (const name of ["small", "four", "hall", "large", "level"]) {
    await withPage(suite.browser, async ({page}) => {
      await openTag(page, tag(name));
      const offered = await convertOnPage(page);
      assert.equal(offered.name, name + ".scenario_structure_bsp.obj");
      assert.ok(offered.bytes.equals(converted(name)), name + ": the bytes differ");
      // The bar is full after the conversion: one step per lightmap.
      const bar = await page.$eval("#ProgressBar1", (b) => [b.ariaValueNow, b.ariaValueMax]);
      assert.equal(bar[0], bar[1]);
    });
  }
});

// One message and one redraw per lightmap flooded the page: the worker sends the bar's steps
// at most 60 times a second, and the last one.
test("a tag of a million lightmaps converts with the bar's steps paced, the last one sent",
     async () => {
  await withPage(suite.browser, async ({page}) => {
    await openTag(page, tag("lightmaps-1m"));
    const offered = await convertOnPage(page);
    assert.ok(offered.bytes.equals(converted("lightmaps-1m")), "the bytes differ");
    const {steps, commands} = await page.evaluate(() => window.watched);
    assert.ok(steps.length > 0);
    assert.equal(steps.at(-1).value, 1_000_000, "the last step is sent");
    // The worker sent them all after the page asked it to convert and before the last came
    // back: the first after the maximum, one each 1/60 s at most, and the last.
    const asked = commands.filter((sent) => sent.command === "convert").at(-1).at;
    const seconds = (steps.at(-1).at - asked) / 1000;
    assert.ok(steps.length <= 2 + 60 * seconds,
              steps.length + " steps in " + seconds.toFixed(2) + " s");
    assert.equal(await page.getAttribute("#ProgressBar1", "aria-valuenow"), "1000000");
  });
});

test("Convert! takes no click while a conversion runs: a double click downloads once",
     async () => {
  await withPage(suite.browser, async ({page}) => {
    // The slowest of the fixture's tags to convert, so that the clicks come while it runs.
    await openTag(page, tag("lightmaps-1m"));
    assert.equal(await page.getAttribute("#Command1", "aria-disabled"), "false");
    await page.dblclick("#Command1");
    // Clicks while it runs, too.
    for (let click = 0; click < 3; click++) {
      if (await page.evaluate(() => document.body.dataset.busy !== "true")) break;
      assert.equal(await page.getAttribute("#Command1", "aria-disabled"), "true");
      await page.click("#Command1", {force: true});  // Playwright would wait until enabled
    }
    await whenIdle(page);
    assert.deepEqual(await page.evaluate(() => window.watched.downloads),
                     ["lightmaps-1m.scenario_structure_bsp.obj"]);
    assert.equal(await page.getAttribute("#Command1", "aria-disabled"), "false");
    assert.equal(await page.evaluate(() => document.activeElement.id), "Command1");
  });
});

test("a damaged tag gets the window's message, and the tag opened before stays", async () => {
  await withPage(suite.browser, async ({page}) => {
    await openTag(page, tag("four"));
    await openTag(page, tag("damaged"));
    await page.waitForSelector("#warningDialog[open]");
    assert.equal(await page.textContent("#warningText"),
                 windowMessage("Cannot open the tag.", tag("damaged")));
    assert.equal(await page.evaluate(() => document.activeElement.id), "warningOk");
    await page.keyboard.press("Enter");
    assert.equal(await page.$("#warningDialog[open]"), null);
    // The list was emptied, as in the window; "Convert!" still converts the tag loaded before.
    assert.equal(await page.$$eval("#List1 .row", (rows) => rows.length), 0);
    const offered = await convertOnPage(page);
    assert.ok(offered.bytes.equals(converted("four")));
  });
});

test("Convert! before any tag says what to do and downloads nothing", async () => {
  await withPage(suite.browser, async ({page}) => {
    await page.click("#Command1");
    await page.waitForSelector("#warningDialog[open]");
    assert.equal(await page.textContent("#warningText"),
                 "Open a structure BSP tag with at least one lightmap first.");
    await whenIdle(page);
    assert.deepEqual(await page.evaluate(() => window.watched.downloads), []);
  });
});

test("several tags dropped at once convert in turn, each its own download and result line",
     async () => {
  await withPage(suite.browser, async ({page}) => {
    const downloads = [];
    page.on("download", (download) => downloads.push(download));
    await dropFiles(page, ["four", "damaged", "small"].map((name) => tagFile(suite.tags, name)));
    assert.deepEqual(await resultLines(page, 3), [
      "four.scenario_structure_bsp: downloaded as four.scenario_structure_bsp.obj",
      windowMessage("Cannot open the tag.", tag("damaged")).replace("\n\n", " "),
      "small.scenario_structure_bsp: downloaded as small.scenario_structure_bsp.obj",
    ]);
    assert.deepEqual(await page.evaluate(() => window.watched.downloads),
                     ["four.scenario_structure_bsp.obj", "small.scenario_structure_bsp.obj"]);
    for (const download of downloads) {
      const name = download.suggestedFilename().replace(/\.scenario_structure_bsp\.obj$/, "");
      assert.ok(fs.readFileSync(await download.path()).equals(converted(name)), name);
    }
    assert.equal(await page.$("#warningDialog[open]"), null, "a batch shows no dialog");
  });
});

// A name of dots alone names no file anywhere; the tag converts, its mesh named sensibly.
test("a tag named .. converts and downloads as tag.obj", async () => {
  await withPage(suite.browser, async ({page}) => {
    const four = tagFile(suite.tags, "four");
    await dropFiles(page, [{name: "..", bytes: four.bytes}, {name: "...", bytes: four.bytes}]);
    assert.deepEqual(await resultLines(page, 2),
                     ["..: downloaded as tag.obj", "...: downloaded as tag.obj"]);
    await dropFiles(page, [{name: "..", bytes: four.bytes}]);
    await whenIdle(page);
    const offered = await convertOnPage(page);
    assert.equal(offered.name, "tag.obj");
    assert.ok(offered.bytes.equals(converted("four")));
  });
});

// Files that are no tag at all, as users drop them: each result line names the file and says
// first that it does not look like a structure BSP tag, then what quarvel-convert says of it.
const notTags = [
  {name: "empty.scenario_structure_bsp", bytes: Buffer.alloc(0)},
  {name: "zeros.scenario_structure_bsp", bytes: Buffer.alloc(65536)},
  {name: "notes.txt", bytes: Buffer.from("Things to check before the release:\n- the lightmaps\n")},
  {name: "icon.scenario_structure_bsp", bytes: fs.readFileSync(path.join(site, "icon-32.png"))},
];

// What quarvel-convert -o says of the file, its path made the bare name the page knows.
function converterSays(file) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quarvel-web-"));
  try {
    const tag = path.join(folder, file.name);
    fs.writeFileSync(tag, file.bytes);
    const run = convertTool(["-o", path.join(folder, "out.obj"), tag]);
    assert.equal(run.status, 1, file.name);
    return run.stderr.trim().replace("quarvel-convert: " + tag + ": ", "");
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

test("a file that is no tag gets a result line that names it and says so", async () => {
  const kNotATag = "this file does not look like a structure BSP tag, or it is damaged: ";
  await withPage(suite.browser, async ({page}) => {
    await dropFiles(page, [...notTags, tagFile(suite.tags, "four")]);
    const lines = await resultLines(page, notTags.length + 1);
    notTags.forEach((file, n) => {
      const said = converterSays(file);
      assert.ok(said.startsWith(kNotATag), said);
      // The window refuses a file it cannot read as a tag; one too short or all zeros opens,
      // with nothing in it to convert.
      const refused = !said.endsWith(", so there is nothing to convert");
      assert.equal(lines[n], (refused ? "Cannot open the tag. " : "") + file.name + ": " + said);
    });
    assert.equal(lines.at(-1),
                 "four.scenario_structure_bsp: downloaded as four.scenario_structure_bsp.obj");
    assert.deepEqual(await page.evaluate(() => window.watched.downloads),
                     ["four.scenario_structure_bsp.obj"]);
  });
  // Opened alone, too: the empty file's line, and the PNG's message box.
  await withPage(suite.browser, async ({page}) => {
    await dropFiles(page, [notTags[0]]);
    assert.deepEqual(await resultLines(page, 1),
                     [notTags[0].name + ": " + converterSays(notTags[0])]);
    await dropFiles(page, [notTags[3]]);
    await page.waitForSelector("#warningDialog[open]");
    assert.equal(await page.textContent("#warningText"),
                 "Cannot open the tag.\n\n" + notTags[3].name + ": " + converterSays(notTags[3]));
  });
});
