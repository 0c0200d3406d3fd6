// The page's figures against the native converter, in one run (`make bench-web`, which pins
// node, Chromium and hyperfine to the same three cores):
//   - a real-sized level (bench/LevelTag, 20,000 vertices, about 4 MB) opened and converted in
//     headless Chromium, against hyperfine's runs of quarvel-convert -o on the same tag;
//   - an 809-byte tag of a million lightmaps opened and converted;
//   - the page's total transfer size, raw and gzip -9;
//   - a 1 KB tag claiming 4 M materials: from the open until the first rows show their names.
// Prints the rows of bench/README.md's table.

import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import {build, launch, openPage, site, tagPath, writeTags} from "./harness.mjs";

const kRuns = Number(process.env.RUNS || 9);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(1);

// Opens the file and converts it (or waits for the first names), `runs` times; milliseconds
// per run, from the open until the page hands the browser the OBJ's download (or the first
// name shows). The file is the one the picker hands over, read from disk each time, as a
// user's open reads it; the commands are the page's own, as its controls give them.
async function timeOnPage(page, file, convert, runs) {
  await page.evaluate(() => {
    document.getElementById("dlgOpen").addEventListener(
        "change", (event) => window.pickedFile = event.target.files[0], {capture: true, once: true});
  });
  await page.setInputFiles("#dlgOpen", file);
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  return page.evaluate(async ({runs, convert}) => {
    const named = () => new Promise((resolve) => {
      const check = () => {
        const row = document.querySelector("#List1 .row");
        if (row && row.dataset.named === "true") resolve(); else requestAnimationFrame(check);
      };
      check();
    });
    const times = [];
    for (let run = 0; run < runs; run++) {
      const downloads = window.watched.downloads.length;
      const start = performance.now();
      await parts.commands.openFiles([window.pickedFile]);
      if (convert) {
        await parts.commands.convertClicked();
        if (window.watched.downloads.length !== downloads + 1) throw new Error("no download");
      } else {
        await named();
      }
      times.push(performance.now() - start);
    }
    return times;
  }, {runs, convert});
}

// The part of a run that is the browser's alone: reading the picked file into the page.
async function timeReading(page, runs) {
  return page.evaluate(async (runs) => {
    const times = [];
    for (let run = 0; run < runs; run++) {
      const start = performance.now();
      await window.pickedFile.arrayBuffer();
      times.push(performance.now() - start);
    }
    return times;
  }, runs);
}

// hyperfine's runs of quarvel-convert -o on the tag, in ms, with these options.
function timeNative(file, output, options, runs) {
  const json = path.join(path.dirname(output), "hyperfine.json");
  const command = [path.join(build, "bin/quarvel-convert"), ...options, "-o", output, file]
      .map((word) => "'" + word + "'").join(" ");
  const run = spawnSync("hyperfine", ["-N", "--warmup", "3", "--runs", String(runs),
                                      "--export-json", json, command], {encoding: "utf8"});
  if (run.status !== 0) throw new Error("hyperfine failed: " + run.stderr);
  return JSON.parse(fs.readFileSync(json, "utf8")).results[0].times.map((t) => t * 1000);
}

const tags = writeTags();
const browser = await launch();
try {
  const {page, context} = await openPage(browser);
  const level = tagPath(tags, "level");
  const output = path.join(tags, "native.obj");
  const web = await timeOnPage(page, level, true, kRuns);
  const reading = await timeReading(page, kRuns);
  const native = timeNative(level, output, [], kRuns);
  const nativeOneThread = timeNative(level, output, ["-j", "1"], kRuns);
  const lightmaps = await timeOnPage(page, tagPath(tags, "lightmaps-1m"), true, kRuns);
  const names = await timeOnPage(page, tagPath(tags, "names-4m"), false, kRuns);
  await context.close();

  const files = fs.readdirSync(site).filter((file) => !file.startsWith("."));
  let raw = 0;
  let gzip = 0;
  for (const file of files) {
    const bytes = fs.readFileSync(path.join(site, file));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, {level: 9}).length;
  }
  const objBytes = fs.statSync(output).size;
  const levelBytes = fs.statSync(level).size;
  const cores = os.cpus().length;
  const row = (what, pick) => {
    const [w, n, one] = [web, native, nativeOneThread].map(pick);
    console.log(`| ${what} | ${ms(w)} | ${ms(n)} (${(w / n).toFixed(2)}x) | ` +
                `${ms(one)} (${(w / one).toFixed(2)}x) |`);
  };
  console.log(`| what | page (Chromium ${browser.version()}) | quarvel-convert | ` +
              "quarvel-convert -j 1 |");
  console.log("|---|---:|---:|---:|");
  row(`open and convert the level (${(levelBytes / 1e6).toFixed(1)} MB tag, ` +
      `${(objBytes / 1e6).toFixed(1)} MB OBJ), median of ${kRuns} runs, ms`, median);
  row("the same, fastest run, ms", (times) => Math.min(...times));
  console.log(`| of which the browser reading the level's file into the page, median, ms | ` +
              `${ms(median(reading))} | | |`);
  console.log(`| open and convert an 809-byte tag of a million lightmaps, median of ${kRuns}, ` +
              `ms | ${ms(median(lightmaps))} | | |`);
  console.log(`| open a 1 KB tag claiming 4 M materials until the first names show, ` +
              `median of ${kRuns} ms | ${ms(median(names))} | | |`);
  console.log(`| the site: ${files.length} files, raw / gzip -9 KB | ` +
              `${(raw / 1024).toFixed(0)} / ${(gzip / 1024).toFixed(0)} | | |`);
  const affinity = spawnSync("taskset", ["-cp", String(process.pid)], {encoding: "utf8"}).stdout;
  const load = os.loadavg().map((l) => l.toFixed(1)).join(" ");
  console.log(`(${affinity.trim()}; ${cores} cores; load average ${load})`);
} finally {
  await browser.close();
  fs.rmSync(tags, {recursive: true, force: true});
}
