// The 3D panel's drawing speed on the real-sized level (bench/LevelTag, 20,000 vertices) in
// headless Chromium's software WebGL 2 (SwiftShader), the canvas at 1280 x 800:
//   - frames drawn as they are while the view turns: each frame an orbit gesture through the
//     worker's view model, its answer, and the draw, finished (a pixel read back);
//   - the draw alone, finished the same way.
// Run (bench/README.md): taskset -c 0-2 node tests/web/level-bench.mjs, with QUARVEL_BUILD and
// QUARVEL_SITE as `make test-web` sets them.

import fs from "node:fs";

import {launch, openPage, tagPath, writeTags} from "./harness.mjs";

const kFrames = Number(process.env.FRAMES || 200);
const tags = writeTags();
const browser = await launch();
try {
  const {page} = await openPage(browser, {bypassCSP: true});  // for the wider canvas's style
  await page.addStyleTag({content: "#level3d { max-width: none; } " +
                                   "#levelCanvas { width: 1280px; height: 800px; max-width: none; }"});
  await page.setInputFiles("#dlgOpen", tagPath(tags, "level"));
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  await page.click("#mnuView");
  await page.click("#mnuViewLevel3d");
  await page.waitForSelector("#levelCanvas[data-drawn]");
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  const figures = await page.evaluate(async (frames) => {
    const canvas = document.getElementById("levelCanvas");
    const size = {width: canvas.width, height: canvas.height};
    parts.level.pixel(0, 0);
    let start = performance.now();
    for (let n = 0; n < frames; n++) {
      const frame = await calls.ask("levelFrame", Object.assign({gesture: "orbit", x: 3, y: 0,
                                    meshVersion: parts.level.frame().meshVersion,
                                    coloursVersion: parts.level.frame().coloursVersion}, size));
      Object.assign(parts.level.frame(), {matrix: frame.matrix, towardsEye: frame.towardsEye});
      parts.level.draw();
      parts.level.pixel(0, 0);
    }
    const turning = frames * 1000 / (performance.now() - start);
    start = performance.now();
    for (let n = 0; n < frames; n++) {
      parts.level.draw();
      parts.level.pixel(0, 0);
    }
    const drawing = frames * 1000 / (performance.now() - start);
    return {turning, drawing, size, triangles: parts.level.frame().triangles};
  }, kFrames);
  console.log(`| Level 3D panel, real-sized level (${figures.triangles} triangles), ` +
              `${figures.size.width} x ${figures.size.height}, turning | ` +
              `${figures.turning.toFixed(1)} frames/s |`);
  console.log(`| Level 3D panel, the draw alone | ${figures.drawing.toFixed(1)} frames/s |`);
} finally {
  await browser.close();
  fs.rmSync(tags, {recursive: true, force: true});
}
