// The UV layout view in headless Chromium, against quarvel-convert --stats on the same tags.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {test} from "node:test";

import {
  convertTool, focused, openTag, pageSuite, site, tagPath, whenIdle, withPage,
} from "./harness.mjs";

const suite = pageSuite();

async function openUvView(page) {
  await page.click("#mnuView");
  await page.click("#mnuViewUvLayout");
  await page.waitForSelector("#uvLayout:not([hidden])");
  await whenIdle(page);
}

const shownPage = (page) => page.$eval("#uvPage", (canvas) => canvas.dataset.lightmap);

// quarvel-convert --stats as rows of column -> value.
function statsRows(name) {
  const [header, ...lines] = convertTool(["--stats", tagPath(suite.tags, name)]).stdout.trim().split("\n");
  const columns = header.split("\t");
  return lines.map((line) => Object.fromEntries(line.split("\t").map((v, i) => [columns[i], v])));
}

test("UV Layout... shows every page with the figures quarvel-convert --stats gives", async () => {
  await withPage(suite.browser, async ({page}) => {
    const expected = statsRows("hall");
    await openTag(page, tagPath(suite.tags, "hall"));
    await openUvView(page);
    assert.equal(await page.textContent("#uvTitle"), "UV Layout - hall.scenario_structure_bsp");
    assert.equal(await focused(page), "uvLightmap");
    for (let lightmap = 0; lightmap < expected.length; lightmap++) {
      if (lightmap > 0) await page.keyboard.press("ArrowUp");  // the chooser, by keyboard
      await page.waitForFunction((n) => document.getElementById("uvPage").dataset.lightmap === String(n),
                                 lightmap);
      const shown = await page.$$eval("#uvFigures tr", (rows) => Object.fromEntries(
          rows.map((row) => [row.cells[0].textContent, row.cells[1].textContent])));
      const stats = expected[lightmap];
      assert.deepEqual(shown, {
        "Materials": stats.materials, "Vertices": stats.vertices, "Triangles": stats.triangles,
        "Charts": stats.charts, "Covered texels": stats.covered_texels,
        "Page use": stats.utilization_percent + " %", "Overlap texels": stats.overlap_texels,
        "Overlap": stats.overlap_percent + " %",
        "Overlapping triangles": stats.overlapping_triangles,
        "Triangles overlapping by area": stats.area_overlap_triangles,
        "Bleed texels": stats.bleed_texels, "Bleeding charts": stats.bleeding_charts,
        "Vertices outside the page": stats.outside_uv,
        "Triangles without UV": stats.no_uv_triangles, "Degenerate triangles": stats.degenerate,
        "Texel density p5 / p50 / p95": `${stats.density_p5} / ${stats.density_p50} / ` +
                                        `${stats.density_p95} texels per unit`,
      }, "Lightmap_" + lightmap);
      // The picture is drawn.
      const painted = await page.$eval("#uvPage", (canvas) => {
        const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        let coloured = 0;
        for (let i = 0; i < pixels.length; i += 4) coloured += pixels[i] !== pixels[i + 2] ? 1 : 0;
        return coloured;
      });
      assert.ok(painted > 0, "Lightmap_" + lightmap + " is drawn");
    }
    // The overlap layer off and on again, by keyboard: the last page's overlap is red.
    const red = () => page.$eval("#uvPage", (canvas) => {
      const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let count = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        if (pixels[i] > 180 && pixels[i + 1] < 90 && pixels[i + 2] < 90) count++;
      }
      return count;
    });
    const before = await red();
    assert.ok(before > 0, "the overlap shows");
    assert.equal(await page.isChecked("#uvLayers [data-layer='1']"), true);
    await page.focus("#uvLayers [data-layer='1']");
    await page.keyboard.press("Space");
    await whenIdle(page);
    assert.equal(await red(), 0, "the overlap layer hidden");
    await page.keyboard.press("Space");
    await whenIdle(page);
    assert.equal(await red(), before);

    // The pointer names the material under it; the wheel zooms in at it, 0 shows the whole.
    const box = await page.$eval("#uvPage", (c) => {
      const r = c.getBoundingClientRect();
      return {x: r.left, y: r.top, side: r.width};
    });
    await page.mouse.move(box.x + box.side * 0.2, box.y + box.side * 0.2);
    await page.waitForFunction(() => document.getElementById("uvPointer").textContent !== "");
    assert.match(await page.textContent("#uvPointer"), /^\d+_\w+ \(chart \d+\)/);
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => Number(document.getElementById("uvPage").dataset.zoom) > 1);
    await page.focus("#uvPage");
    await page.keyboard.press("0");
    await page.waitForFunction(() => document.getElementById("uvPage").dataset.zoom === "1");

    // Copy figures: the title, the page's name and the figures shown.
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await page.click("#uvCopy");
    await whenIdle(page);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.ok(copied.startsWith("UV Layout - hall.scenario_structure_bsp"), copied);
    assert.ok(copied.includes("Lightmap_2"), copied);
    assert.ok(copied.includes("Overlap texels: " + expected[2].overlap_texels), copied);

    // Download figures: the --stats table of the tag, byte for byte, made in the worker: the
    // page's own thread has no text to encode (59 MB of it froze the page).
    await page.evaluate(() => window.TextEncoder = class {
      constructor() { throw new Error("the page encodes the figures itself"); }
    });
    const [download] = await Promise.all([page.waitForEvent("download"),
                                          page.click("#uvDownload")]);
    assert.equal(download.suggestedFilename(), "hall.scenario_structure_bsp.stats.tsv");
    assert.equal(fs.readFileSync(await download.path(), "utf8"),
                 convertTool(["--stats", tagPath(suite.tags, "hall")]).stdout);
    // Another tag opened: the open view follows it.
    await openTag(page, tagPath(suite.tags, "four"));
    await page.waitForFunction(() => document.getElementById("uvTitle").textContent ===
                                     "UV Layout - four.scenario_structure_bsp");
  });
});


// The hall has pages 0 to 2: a number typed past either end shows the page at that end, and
// the chooser says which; what is no number leaves the page shown.
test("the page chooser keeps to the tag's pages and says the page drawn", async () => {
  await withPage(suite.browser, async ({page}) => {
    await openTag(page, tagPath(suite.tags, "hall"));
    await openUvView(page);
    const cases = [["1", "1"], ["6", "2"], ["-1", "0"], ["2", "2"], ["99999999999", "2"],
                   ["", "2"], ["1.7", "1"], ["-0", "0"]];
    for (const [typed, drawn] of cases) {
      await page.fill("#uvLightmap", typed);
      await page.dispatchEvent("#uvLightmap", "change");
      await whenIdle(page);
      assert.deepEqual([await shownPage(page), await page.inputValue("#uvLightmap")],
                       [drawn, drawn], "typed " + JSON.stringify(typed));
    }
  });
});

test("a tag opened while the view is open is followed there, the focus staying put", async () => {
  await withPage(suite.browser, async ({page}) => {
    await openTag(page, tagPath(suite.tags, "hall"));
    await openUvView(page);
    assert.equal(await focused(page), "uvLightmap", "the menu's command takes it there");
    await page.focus("#uvCopy");
    await openTag(page, tagPath(suite.tags, "four"));
    await page.waitForFunction(() => document.getElementById("uvTitle").textContent ===
                                     "UV Layout - four.scenario_structure_bsp");
    await whenIdle(page);
    assert.equal(await focused(page), "uvCopy");
  });
});

// A phone held upright: the picture shrinks to the screen, the pointer still finds the charts
// and no control is out of reach. The screenshot is kept beside the web build folder.
test("on a 390 x 844 screen the UV view fits, every control in sight", async () => {
  await withPage(suite.browser, async ({page}) => {
    await page.setViewportSize({width: 390, height: 844});
    await openTag(page, tagPath(suite.tags, "hall"));
    await openUvView(page);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
    const boxes = await page.$$eval("#uvLayout button, #uvLayout input, #uvPage", (controls) =>
        controls.map((control) => [control.id || control.parentElement.textContent,
                                   control.getBoundingClientRect().right]));
    for (const [control, right] of boxes) assert.ok(right <= 390, control + " ends at " + right);
    const box = await page.$eval("#uvPage", (c) => c.getBoundingClientRect().toJSON());
    assert.ok(box.width < 390 && Math.abs(box.width - box.height) < 1, JSON.stringify(box));
    // Where the pointer is on the smaller picture is the same place on the page.
    await page.mouse.move(box.x + box.width * 0.2, box.y + box.height * 0.2);
    await page.waitForFunction(() => document.getElementById("uvPointer").textContent !== "");
    const small = await page.textContent("#uvPointer");
    const pointed = () => page.waitForFunction(() =>
        document.getElementById("uvPointer").textContent !== "");
    await page.mouse.move(0, 0);
    await page.waitForFunction(() => document.getElementById("uvPointer").textContent === "");
    await page.setViewportSize({width: 900, height: 900});
    const wide = await page.$eval("#uvPage", (c) => c.getBoundingClientRect().toJSON());
    assert.equal(wide.width, 512);
    await page.mouse.move(wide.x + wide.width * 0.2, wide.y + wide.height * 0.2);
    await pointed();
    assert.equal(await page.textContent("#uvPointer"), small);
    await page.setViewportSize({width: 390, height: 844});
    await page.screenshot({path: path.join(site, "../screenshot-web-390.png"), fullPage: true});
  });
});
