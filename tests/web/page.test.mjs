// The page in headless Chromium, opened from disk, against quarvel-convert on the same tags.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {after, before, test} from "node:test";

import {
  build, convertOnPage, convertTool, launch, openPage, openTag, pageUrl, site, tagPath, writeTags,
} from "./harness.mjs";

let browser;
let tags;

before(async () => {
  tags = writeTags();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  if (tags) fs.rmSync(tags, {recursive: true, force: true});
});

// Every page gets a fresh context; a test's page closes with it.
async function withPage(use) {
  const opened = await openPage(browser);
  try {
    await use(opened);
    assert.deepEqual(opened.failures, [], "the page threw");
  } finally {
    await opened.context.close();
  }
}

const listed = (name) => convertTool(["--list", tagPath(tags, name)]).stdout.split("\n").slice(0, -1);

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
    await withPage(async ({page}) => {
      const expected = listed(name);
      await openTag(page, tagPath(tags, name));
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
  await withPage(async ({page}) => {
    const expected = listed("names-4m");
    assert.equal(expected.length, 4_000_000);
    await openTag(page, tagPath(tags, "names-4m"));
    assert.deepEqual(await rowsInSight(page), expected.slice(0, (await rowsInSight(page)).length));
    await page.focus("#List1");
    await page.keyboard.press("End");
    const last = await rowsInSight(page);
    assert.deepEqual(last, expected.slice(expected.length - last.length));
    assert.equal(await page.getAttribute("#List1_3999999", "aria-selected"), "true");
  });
});

test("Convert! downloads the file quarvel-convert -o writes, named by the .obj rule", async () => {
  for (const name of ["small", "four", "hall", "large", "level"]) {
    await withPage(async ({page}) => {
      await openTag(page, tagPath(tags, name));
      const offered = await convertOnPage(page);
      assert.equal(offered.name, name + ".scenario_structure_bsp.obj");
      const expected = convertTool(["-o", "-", tagPath(tags, name)], true);
      assert.equal(expected.status, 0);
      assert.ok(offered.bytes.equals(expected.stdout), name + ": the bytes differ");
      // The bar is full after the conversion: one step per lightmap.
      const bar = await page.$eval("#ProgressBar1", (b) => [b.ariaValueNow, b.ariaValueMax]);
      assert.equal(bar[0], bar[1]);
    });
  }
});

// The message the window shows: its text, then "PATH: reason" as quarvel-convert gives it.
function windowMessage(text, name) {
  const told = convertTool(["--list", tagPath(tags, name)]).stderr.trim();
  const reason = told.slice(("quarvel-convert: " + tagPath(tags, name) + ": ").length);
  return text + "\n\n" + path.basename(tagPath(tags, name)) + ": " + reason;
}

test("a damaged tag gets the window's message, and the tag opened before stays", async () => {
  await withPage(async ({page}) => {
    await openTag(page, tagPath(tags, "four"));
    await openTag(page, tagPath(tags, "damaged"));
    await page.waitForSelector("#warningDialog[open]");
    assert.equal(await page.textContent("#warningText"),
                 windowMessage("Cannot open the tag.", "damaged"));
    assert.equal(await page.evaluate(() => document.activeElement.id), "warningOk");
    await page.keyboard.press("Enter");
    assert.equal(await page.$("#warningDialog[open]"), null);
    // The list was emptied, as in the window; "Convert!" still converts the tag loaded before.
    assert.equal(await page.$$eval("#List1 .row", (rows) => rows.length), 0);
    const offered = await convertOnPage(page);
    assert.ok(offered.bytes.equals(convertTool(["-o", "-", tagPath(tags, "four")], true).stdout));
  });
});

test("Convert! before any tag says what to do and downloads nothing", async () => {
  await withPage(async ({page}) => {
    let downloads = 0;
    page.on("download", () => downloads++);
    await page.click("#Command1");
    await page.waitForSelector("#warningDialog[open]");
    assert.equal(await page.textContent("#warningText"),
                 "Open a structure BSP tag with at least one lightmap first.");
    assert.equal(downloads, 0);
  });
});

test("several tags dropped at once convert in turn, each its own download and result line",
     async () => {
  await withPage(async ({page}) => {
    const names = ["four", "damaged", "small"];
    const files = names.map((name) => ({
      name: path.basename(tagPath(tags, name)),
      buffer: fs.readFileSync(tagPath(tags, name)).toString("base64"),
    }));
    const downloads = [];
    page.on("download", (download) => downloads.push(download));
    // A drop of the three files on the panel, as the desktop hands them to a browser.
    await page.evaluate(async (files) => {
      const transfer = new DataTransfer();
      for (const file of files) {
        const bytes = Uint8Array.from(atob(file.buffer), (c) => c.charCodeAt(0));
        transfer.items.add(new File([bytes], file.name));
      }
      const target = document.getElementById("Frame1");
      for (const type of ["dragenter", "dragover", "drop"]) {
        target.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true,
                                                  cancelable: true}));
      }
    }, files);
    await page.waitForFunction(() => document.querySelectorAll("#resultLines li").length === 3);
    await page.waitForFunction(() => document.body.dataset.busy === "false");
    const lines = await page.$$eval("#resultLines li", (items) => items.map((i) => i.textContent));
    assert.deepEqual(lines, [
      "four.scenario_structure_bsp: saved as four.scenario_structure_bsp.obj",
      windowMessage("Cannot open the tag.", "damaged").replace("\n\n", " "),
      "small.scenario_structure_bsp: saved as small.scenario_structure_bsp.obj",
    ]);
    assert.deepEqual(downloads.map((d) => d.suggestedFilename()),
                     ["four.scenario_structure_bsp.obj", "small.scenario_structure_bsp.obj"]);
    for (const download of downloads) {
      const tag = download.suggestedFilename().replace(/\.scenario_structure_bsp\.obj$/, "");
      assert.ok(fs.readFileSync(await download.path())
                    .equals(convertTool(["-o", "-", tagPath(tags, tag)], true).stdout));
    }
    assert.equal(await page.$("#warningDialog[open]"), null, "a batch shows no dialog");
  });
});

test("the page asks for nothing but its own files", async () => {
  await withPage(async ({page, requests}) => {
    await openTag(page, tagPath(tags, "hall"));
    await convertOnPage(page);
    await page.click("#mnuView");
    await page.click("#mnuViewUvLayout");
    await page.waitForSelector("#uvFigures td");
    const own = ["index.html", "page.css", "design.js", "worker.js", "page.js", "banner.jpg",
                 "icon-32.png"].map((file) => "file://" + path.join(site, file));
    const foreign = requests.filter((url) => !own.includes(url) && !url.startsWith("blob:"));
    assert.deepEqual(foreign, []);
    assert.ok(requests.includes(pageUrl));
  });
});

const focused = (page) => page.evaluate(() => document.activeElement.id ||
                                               document.activeElement.closest("[id]").id);

test("the keyboard alone opens, walks the panel in the design's order and converts", async () => {
  await withPage(async ({page}) => {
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
    await chooser.setFiles(tagPath(tags, "four"));
    await page.waitForFunction(() => document.body.dataset.busy === "false");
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
    assert.ok(offered.bytes.equals(convertTool(["-o", "-", tagPath(tags, "four")], true).stdout));

    // Alt+V, the View menu's access letter, and Escape closes it again.
    await page.keyboard.press("Alt+V");
    assert.equal(await focused(page), "mnuViewUvLayout");
    await page.keyboard.press("Escape");
    assert.equal(await focused(page), "mnuView");
    assert.equal(await page.$("#mnuViewItems:not([hidden])"), null);
  });
});

test("axe-core finds no serious or critical accessibility violation", async () => {
  const context = await browser.newContext({bypassCSP: true});  // to let axe's script in
  try {
    const page = await context.newPage();
    await page.goto(pageUrl);
    await page.waitForSelector("body[data-ready=true]");
    await openTag(page, tagPath(tags, "hall"));
    await page.click("#mnuView");
    await page.click("#mnuViewUvLayout");
    await page.waitForFunction(() => document.body.dataset.busy === "false");
    await page.addScriptTag({path: new URL(import.meta.resolve("axe-core/axe.min.js")).pathname});
    const states = {closed: null, "File menu open": "#mnuFile"};
    for (const [state, opener] of Object.entries(states)) {
      if (opener) await page.click(opener);
      const results = await page.evaluate(() => axe.run(document));
      const serious = results.violations.filter((v) => ["serious", "critical"].includes(v.impact));
      assert.deepEqual(serious.map((v) => v.id + ": " + v.nodes.map((n) => n.target).join(", ")),
                       [], state);
    }
  } finally {
    await context.close();
  }
});

// The README's picture: the sample hall opened and converted. QUARVEL_SCREENSHOT names where
// it goes (docs/screenshot-web.png to redraw the README's), else the web build folder.
test("the page pictured as the window is", async () => {
  await withPage(async ({page}) => {
    await page.setViewportSize({width: 900, height: 700});
    await openTag(page, tagPath(tags, "hall"));
    await convertOnPage(page);
    await page.waitForFunction(() => document.body.dataset.busy === "false");
    const box = await page.$eval("#client", (c) => [c.offsetWidth, c.offsetHeight]);
    assert.deepEqual(box, [239, 377]);
    const output = process.env.QUARVEL_SCREENSHOT || path.join(site, "../screenshot-web.png");
    await (await page.$("#frmMain")).screenshot({path: output});
    assert.ok(fs.statSync(output).size > 0);
  });
});

// quarvel-convert --stats as rows of column -> value.
function statsRows(name) {
  const [header, ...lines] = convertTool(["--stats", tagPath(tags, name)]).stdout.trim().split("\n");
  const columns = header.split("\t");
  return lines.map((line) => Object.fromEntries(line.split("\t").map((v, i) => [columns[i], v])));
}

test("UV Layout... shows every page with the figures quarvel-convert --stats gives", async () => {
  await withPage(async ({page}) => {
    const expected = statsRows("hall");
    await openTag(page, tagPath(tags, "hall"));
    await page.click("#mnuView");
    await page.click("#mnuViewUvLayout");
    await page.waitForSelector("#uvLayout:not([hidden])");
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
    await page.waitForFunction(() => document.body.dataset.busy === "false");
    assert.equal(await red(), 0, "the overlap layer hidden");
    await page.keyboard.press("Space");
    await page.waitForFunction(() => document.body.dataset.busy === "false");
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
    await page.waitForFunction(() => document.body.dataset.busy === "false");
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.ok(copied.startsWith("UV Layout - hall.scenario_structure_bsp"), copied);
    assert.ok(copied.includes("Lightmap_2"), copied);
    assert.ok(copied.includes("Overlap texels: " + expected[2].overlap_texels), copied);

    // Download figures: the --stats table of the tag, byte for byte.
    const [download] = await Promise.all([page.waitForEvent("download"),
                                          page.click("#uvDownload")]);
    assert.equal(download.suggestedFilename(), "hall.scenario_structure_bsp.stats.tsv");
    assert.equal(fs.readFileSync(await download.path(), "utf8"),
                 convertTool(["--stats", tagPath(tags, "hall")]).stdout);
    // Another tag opened: the open view follows it.
    await openTag(page, tagPath(tags, "four"));
    await page.waitForFunction(() => document.getElementById("uvTitle").textContent ===
                                     "UV Layout - four.scenario_structure_bsp");
  });
});

// Any static host: the site's folder served over HTTP from this machine's loopback address.
test("served by a plain static host, the page converts as it does from disk", async () => {
  const http = await import("node:http");
  const types = {".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                 ".jpg": "image/jpeg", ".png": "image/png"};
  const served = [];
  const server = http.createServer((request, response) => {
    const file = path.join(site, path.normalize(decodeURIComponent(request.url)).replace(/^\/+/, ""));
    served.push(request.url);
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream"});
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const context = await browser.newContext({acceptDownloads: true});
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForSelector("body[data-ready=true]");
    await openTag(page, tagPath(tags, "level"));
    const offered = await convertOnPage(page);
    assert.ok(offered.bytes.equals(convertTool(["-o", "-", tagPath(tags, "level")], true).stdout));
    assert.deepEqual(served.sort(), ["/banner.jpg", "/design.js", "/icon-32.png", "/index.html",
                                     "/page.css", "/page.js", "/worker.js"]);
  } finally {
    await context.close();
    server.close();
  }
});
