// The level's 3D panel in headless Chromium, drawn with WebGL 2 in software (SwiftShader):
// the colours it puts at the pixels a triangle projects to, picking, the links with the UV
// panel, the keyboard alone, the tags it follows, and axe-core with the panel open.

import assert from "node:assert/strict";
import path from "node:path";
import {test} from "node:test";

import {convertTool, focused, openPage, openTag, pageSuite, site, tagPath, whenIdle, withPage}
    from "./harness.mjs";

const suite = pageSuite();
const kNoChart = 0xFFFFFFFF;

// The material names in the order of their global index, as quarvel-convert lists them.
const namesOf = (name) =>
  convertTool(["--list", tagPath(suite.tags, name)]).stdout.split("\n").slice(0, -1);

// The panel's gestures all answered and drawn.
const levelIdle = (page) => page.waitForFunction(() => parts.level.idle());

const drawnVersion = (page) => page.$eval("#levelCanvas", (c) => c.dataset.drawn);

async function openLevelView(page) {
  await page.click("#mnuView");
  await page.click("#mnuViewLevel3d");
  await page.waitForSelector("#level3d:not([hidden]) #levelCanvas[data-drawn]");
  await whenIdle(page);
}

// The frame the panel drew and the model's buffers, asked of the worker afresh.
async function shownLevel(page) {
  return page.evaluate(async () => {
    const canvas = document.getElementById("levelCanvas");
    const frame = await calls.ask("levelFrame", {width: canvas.width, height: canvas.height,
                                                 meshVersion: -1, coloursVersion: -1});
    const floats = (bytes) => [...new Float32Array(bytes)];
    return {frame: parts.level.frame(), width: canvas.width, height: canvas.height,
            positions: floats(frame.mesh.positions), normals: floats(frame.mesh.normals),
            uvs: floats(frame.mesh.uvs), materials: [...new Uint32Array(frame.mesh.materials)],
            colours: [...new Uint8Array(frame.colours)]};
  });
}

// A point through the frame's matrix: its pixel from the top left and its depth.
function project(level, corner) {
  const m = level.frame.matrix;
  const p = level.positions.slice(corner * 3, corner * 3 + 3);
  const clip = [0, 1, 2, 3].map((row) => m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] +
                                        m[12 + row]);
  return {x: (clip[0] / clip[3] + 1) / 2 * level.width,
          y: (1 - clip[1] / clip[3]) / 2 * level.height, depth: clip[2] / clip[3], w: clip[3]};
}

// The lightmap coordinates the GPU takes at a pixel's centre: the screen's barycentric
// weights, corrected for perspective.
function uvAtPixel(level, triangle, px, py) {
  const [a, b, c] = [0, 1, 2].map((k) => project(level, triangle * 3 + k));
  const [x, y] = [px + 0.5, py + 0.5];
  const area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  const weights = [((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / area,
                   ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / area];
  weights.push(1 - weights[0] - weights[1]);
  const corrected = weights.map((weight, k) => weight / [a, b, c][k].w);
  const sum = corrected[0] + corrected[1] + corrected[2];
  return [0, 1].map((part) => corrected.reduce(
      (total, weight, k) => total + weight / sum * level.uvs[(triangle * 3 + k) * 2 + part], 0));
}

// The triangle nearest the eye at a pixel, found by its projected corners alone.
function frontTriangleAt(level, x, y) {
  let best = null;
  for (let t = 0; t < level.materials.length / 3; t++) {
    const [a, b, c] = [0, 1, 2].map((k) => project(level, t * 3 + k));
    const area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (Math.abs(area) < 1e-9) continue;
    const u = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / area;
    const v = ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / area;
    const w = 1 - u - v;
    if (u < 0 || v < 0 || w < 0) continue;
    const depth = u * a.depth + v * b.depth + w * c.depth;
    if (!best || depth < best.depth) best = {triangle: t, depth: depth};
  }
  return best;
}

function centreOf(level) {
  const corners = [0, 1, 2].map((k) => project(level, k));
  return {x: Math.floor((corners[0].x + corners[1].x + corners[2].x) / 3),
          y: Math.floor((corners[0].y + corners[1].y + corners[2].y) / 3)};
}

// Near a point, the pixel whose centre lies farthest from a texel's edge.
function innerPixel(level, near) {
  let best = {x: near.x, y: near.y, margin: -1};
  for (let dy = -4; dy <= 4; dy++) {
    for (let dx = -4; dx <= 4; dx++) {
      const uv = uvAtPixel(level, 0, near.x + dx, near.y + dy);
      const margin = Math.min(...uv.map((part) => {
        const f = part * level.frame.checkerSize - Math.floor(part * level.frame.checkerSize);
        return Math.min(f, 1 - f);
      }));
      if (margin > best.margin) best = {x: near.x + dx, y: near.y + dy, margin: margin};
    }
  }
  return best;
}

async function moveOnCanvas(page, id, x, y) {
  const box = await page.$eval("#" + id, (c) => {
    c.scrollIntoView({block: "nearest", inline: "nearest"});
    return Object.assign(c.getBoundingClientRect().toJSON(), {pixels: c.width});
  });
  const scale = box.width / box.pixels;
  await page.mouse.move(box.x + x * scale, box.y + y * scale);
}

const pixelAt = (page, x, y) =>
  page.evaluate(([x, y]) => parts.level.pixel(Math.round(x), Math.round(y)), [x, y]);

function assertColour(actual, expected, what) {
  const near = [0, 1, 2].every((k) => Math.abs(actual[k] - expected[k]) <= 3);
  assert.ok(near, `${what}: drew ${actual.slice(0, 3)}, the model asks for ${expected.map(Math.round)}`);
}

// What the shaders make of a corner's colour: the checker's dark squares, the highlight's mix,
// and the light from the eye.
function expectedColour(level, scene, triangle, {highlighted = false, at = null} = {}) {
  let colour = [0, 1, 2].map((k) => level.colours[triangle * 12 + k] / 255);
  if (level.frame.checker) {
    const uv = uvAtPixel(level, triangle, at.x, at.y);
    const cell = uv.map((part) => Math.floor(part * level.frame.checkerSize));
    if ((cell[0] + cell[1]) % 2 !== 0) colour = colour.map((part) => part * scene.checkerDark);
  }
  if (highlighted) {
    colour = colour.map((part, k) => part + (scene.highlightColour[k] - part) * scene.highlightMix);
  }
  const n = level.normals.slice(triangle * 9, triangle * 9 + 3);
  const e = level.frame.towardsEye;
  const shade = scene.ambient + (1 - scene.ambient) * Math.abs(n[0] * e[0] + n[1] * e[1] + n[2] * e[2]);
  return colour.map((part) => part * shade * 255);
}

test("each colour mode puts the model's colours where the triangle projects", async () => {
  await withPage(suite.browser, async ({page}) => {
    await openTag(page, tagPath(suite.tags, "small"));
    await openLevelView(page);
    const scene = await page.evaluate(() => quarvelScene);
    for (const mode of ["optPage", "optMaterial", "optUvCheck", "optDensity", "optChecker"]) {
      const before = await drawnVersion(page);
      await page.check("#" + mode);
      if (mode !== "optPage") {
        await page.waitForFunction((v) => document.getElementById("levelCanvas").dataset.drawn !== v,
                                   before);
      }
      await whenIdle(page);
      if (mode === "optChecker") {
        // Closer, so that a texel covers several pixels.
        const level = await shownLevel(page);
        const centre = centreOf(level);
        await moveOnCanvas(page, "levelCanvas", centre.x, centre.y);
        await page.mouse.wheel(0, -100 * 10);
        await page.waitForFunction((v) => document.getElementById("levelCanvas").dataset.drawn === v &&
                                          !parts.level.frame().matrix.every((m, i) => m === 0),
                                   await drawnVersion(page));
        await page.mouse.move(0, 0);
        await levelIdle(page);
      }
      const level = await shownLevel(page);
      const at = innerPixel(level, centreOf(level));
      assertColour(await pixelAt(page, at.x, at.y), expectedColour(level, scene, 0, {at}), mode);
      assertColour(await pixelAt(page, 1, 1), scene.background.map((part) => part * 255),
                   mode + ", the corner");
      assert.ok(await page.$eval("#levelLegend", (l) => l.children.length) > 0, mode + "'s legend");
    }
    // The pointer on the triangle names it and draws it highlighted.
    await page.check("#optPage");
    await page.dblclick("#levelCanvas", {position: {x: 1, y: 1}});
    await whenIdle(page);
    const level = await shownLevel(page);
    const centre = centreOf(level);
    await moveOnCanvas(page, "levelCanvas", centre.x, centre.y);
    await page.waitForFunction(() => document.getElementById("levelPointer").textContent !== "");
    assert.match(await page.textContent("#levelPointer"), new RegExp("^" + namesOf("small")[0] +
                                                                      " - Lightmap_0"));
    await whenIdle(page);
    const lit = await shownLevel(page);
    assertColour(await pixelAt(page, centre.x, centre.y),
                 expectedColour(lit, scene, 0, {highlighted: true, at: centre}),
                 "the highlighted triangle");
  });
});

test("a click names the material in front and shows its page in the UV panel", async () => {
  await withPage(suite.browser, async ({page}) => {
    const names = namesOf("hall");
    await openTag(page, tagPath(suite.tags, "hall"));
    await openLevelView(page);
    const level = await shownLevel(page);
    // The centres of the triangles largest on the screen, each named by what lies in front.
    const sizes = [];
    for (let t = 0; t < level.materials.length / 3; t++) {
      const [a, b, c] = [0, 1, 2].map((k) => project(level, t * 3 + k));
      sizes.push({t, area: Math.abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)),
                  x: (a.x + b.x + c.x) / 3, y: (a.y + b.y + c.y) / 3});
    }
    sizes.sort((p, q) => q.area - p.area);
    const tried = new Set();
    for (const spot of sizes.slice(0, 60)) {
      if (tried.size === 3) break;
      if (spot.x < 2 || spot.y < 2 || spot.x > level.width - 2 || spot.y > level.height - 2) continue;
      const front = frontTriangleAt(level, spot.x, spot.y);
      const material = names[level.materials[front.triangle * 3]];
      if (tried.has(material)) continue;
      tried.add(material);
      await moveOnCanvas(page, "levelCanvas", spot.x, spot.y);
      await levelIdle(page);
      assert.equal((await page.textContent("#levelPointer")).split(" - ")[0], material);
      const told = await page.textContent("#levelPointer");
      const lightmap = told.match(/ - Lightmap_(\d+)/)[1];
      await page.mouse.down();
      await page.mouse.up();
      await page.waitForFunction((n) => document.getElementById("uvPage").dataset.lightmap === n,
                                 lightmap);
      assert.equal(await page.isHidden("#uvLayout"), false);
    }
    assert.ok(tried.size >= 2, "two materials tried");
    // The UV panel's pointer on a chart highlights it in 3D.
    await whenIdle(page);
    const box = await page.$eval("#uvPage", (c) => {
      c.scrollIntoView({block: "nearest", inline: "nearest"});
      return c.getBoundingClientRect().toJSON();
    });
    for (let step = 1; step < 20; step++) {
      await page.mouse.move(box.x + box.width * step / 20, box.y + box.height * step / 20);
      if (await page.textContent("#uvPointer") !== "") break;
    }
    await page.waitForFunction((none) => parts.level.frame().highlight[0] !== none, kNoChart);
  });
});

test("the keyboard alone opens, moves and frames the view", async () => {
  await withPage(suite.browser, async ({page}) => {
    await openTag(page, tagPath(suite.tags, "hall"));
    await page.keyboard.press("Alt+v");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#level3d:not([hidden]) #levelCanvas[data-drawn]");
    await whenIdle(page);
    assert.equal(await focused(page), "levelCanvas");
    const matrix = () => page.evaluate(() => parts.level.frame().matrix);
    const framed = await matrix();
    let before = framed;
    for (const key of ["w", "s", "a", "d", "q", "e"]) {
      await page.keyboard.press(key);
      await page.waitForFunction((m) => parts.level.frame().matrix.some((v, i) => v !== m[i]),
                                 before);
      before = await matrix();
    }
    await page.keyboard.press("Home");
    await page.waitForFunction((m) => parts.level.frame().matrix.every(
        (v, i) => Math.abs(v - m[i]) <= 1e-4 * Math.max(1, Math.abs(m[i]))), framed);
  });
});

test("the view follows the next tag and says why a tag has nothing to show", async () => {
  await withPage(suite.browser, async ({page}) => {
    await openTag(page, tagPath(suite.tags, "small"));
    await openLevelView(page);
    assert.equal(await page.textContent("#levelTitle"), "Level 3D - small.scenario_structure_bsp");
    await openTag(page, tagPath(suite.tags, "hall"));
    await page.waitForFunction(() => document.getElementById("levelTitle").textContent ===
                                     "Level 3D - hall.scenario_structure_bsp");
    await whenIdle(page);
    const level = await shownLevel(page);
    assert.equal(level.frame.triangles, level.materials.length / 3);
    assert.ok(level.frame.triangles > 1);
    await openTag(page, tagPath(suite.tags, "no-lightmaps"));
    await page.waitForSelector("#levelNothing:not([hidden])");
    assert.equal(await page.textContent("#levelNothing"), "The tag has no lightmaps.");
    assert.equal(await page.isHidden("#levelCanvas"), true);
  });
});

// The README's picture is kept beside the web build folder: the UV check mode, a culprit pair
// chosen on the UV page and highlighted in both views.
test("choosing a culprit pair highlights both materials and frames them in 3D", async () => {
  await withPage(suite.browser, async ({page}) => {
    await page.setViewportSize({width: 1860, height: 1000});
    const names = namesOf("hall");
    const pairs = convertTool(["--overlaps", tagPath(suite.tags, "hall")]).stdout.trim()
                      .split("\n").slice(1).map((line) => line.split("\t"));
    await openTag(page, tagPath(suite.tags, "hall"));
    await openLevelView(page);
    await page.check("#optUvCheck");
    await page.click("#mnuView");
    await page.click("#mnuViewUvLayout");
    await page.waitForSelector("#uvPage[data-lightmap='0']");
    await page.focus("#uvLightmap");
    await page.keyboard.press("ArrowUp");
    await page.waitForSelector("#uvPage[data-lightmap='1']");
    // The list holds the page's pairs as quarvel-convert --overlaps gives them.
    const onPage = pairs.filter((pair) => pair[0] === "1");
    await page.waitForFunction((n) => document.querySelectorAll("#uvCulprits option").length === n &&
                                      !document.getElementById("uvCulprits").hidden, onPage.length);
    const pair = await page.$eval("#uvCulprits option", (option) => option.text);
    assert.ok(pair.startsWith(onPage[0][1] + " + " + onPage[0][2] + ": " + onPage[0][3] +
                              " overlap, " + onPage[0][4] + " bleed"), pair);
    // Walked away first, so that framing the pair moves the camera.
    await page.focus("#levelCanvas");
    for (const key of ["w", "w", "a"]) await page.keyboard.press(key);
    await levelIdle(page);
    const before = await page.evaluate(() => parts.level.frame().matrix);
    await page.focus("#uvCulprits");
    await page.keyboard.press("ArrowDown");
    await page.waitForFunction((none) => parts.level.frame().highlight[1] !== none, kNoChart);
    await levelIdle(page);
    const frame = await page.evaluate(() => parts.level.frame());
    assert.deepEqual([frame.highlight[1], frame.highlight[2]].map((index) => names[index]).sort(),
                     [onPage[0][1], onPage[0][2]].sort());
    assert.ok(frame.matrix.some((v, i) => v !== before[i]), "framed");
    assert.equal(await page.$eval("#uvCulprits", (list) => list.selectedIndex), 0);
    await whenIdle(page);
    await page.mouse.move(0, 0);
    await page.screenshot({path: path.join(site, "../screenshot-web-3d.png"), fullPage: true});
  });
});

test("axe-core finds no violation with the 3D panel open", async () => {
  const opened = await openPage(suite.browser, {bypassCSP: true});
  const page = opened.page;
  try {
    await page.addScriptTag({path: new URL(import.meta.resolve("axe-core/axe.min.js")).pathname});
    await openTag(page, tagPath(suite.tags, "four"));
    await openLevelView(page);
    await page.click("#mnuView");
    await page.click("#mnuViewUvLayout");
    await page.waitForSelector("#uvCulprits:not([hidden]) option");
    await moveOnCanvas(page, "levelCanvas", 320, 240);
    const results = await page.evaluate(() => axe.run(document));
    assert.deepEqual(results.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target)), []);
    assert.deepEqual(opened.failures, []);
  } finally {
    await opened.context.close();
  }
});
