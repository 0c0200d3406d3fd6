// What the page's tests share: the fixture's tags as files, quarvel-convert's answers on them,
// and Debian's Chromium, headless and offline, with the page opened from disk.

import {execFileSync, spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {chromium} from "playwright-core";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
export const build = process.env.QUARVEL_BUILD || path.join(root, "build");
export const site = process.env.QUARVEL_SITE || path.join(root, "build-web/site");
export const pageUrl = "file://" + path.join(site, "index.html");

// CHROMIUM names the browser; otherwise the first of Debian's names on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    const found = spawnSync("sh", ["-c", "command -v " + name], {encoding: "utf8"});
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error("no chromium on PATH: install Debian's chromium or set CHROMIUM");
}

// Nothing in the background: no updates, no safe-browsing lists, no metrics, no sign-in.
export const chromiumArgs = [
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-domain-reliability",
  "--disable-sync",
  "--no-first-run",
  "--no-default-browser-check",
  "--metrics-recording-only",
  "--disable-features=Translate,OptimizationHints,MediaRouter",
];

export function launch() {
  return chromium.launch({executablePath: chromiumPath(), headless: true, args: chromiumArgs});
}

// The fixture's tags in a fresh folder: small, four, large, names-4m, damaged, the sample hall
// and a real-sized level.
export function writeTags() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quarvel-web-"));
  execFileSync(path.join(build, "tests/quarvel_web_tags"), [folder]);
  execFileSync(path.join(build, "tests/quarvel-sample-tag"),
               [path.join(folder, "hall.scenario_structure_bsp")]);
  execFileSync(path.join(build, "bin/quarvel_large_tag"),
               ["--level", path.join(folder, "level.scenario_structure_bsp"), "20000"]);
  return folder;
}

export const tagPath = (folder, name) => path.join(folder, name + ".scenario_structure_bsp");

// quarvel-convert with these arguments: its exit status, standard output (as bytes when
// asked) and standard error.
export function convertTool(args, binary = false) {
  const run = spawnSync(path.join(build, "bin/quarvel-convert"), args,
                        {encoding: binary ? "buffer" : "utf8", maxBuffer: 1 << 30});
  return {status: run.status, stdout: run.stdout, stderr: run.stderr.toString()};
}

// A page of its own, opened from disk, with every request it makes recorded.
export async function openPage(browser) {
  const context = await browser.newContext({acceptDownloads: true});
  const page = await context.newPage();
  const requests = [];
  const failures = [];
  context.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => failures.push(error.message));
  page.on("worker", (worker) => worker.on("console", () => {}));
  await page.goto(pageUrl);
  await page.waitForSelector("body[data-ready=true]");
  return {context, page, requests, failures};
}

// Opens a tag with File > Open... and waits until its names are listed.
export async function openTag(page, file) {
  await page.setInputFiles("#dlgOpen", file);
  await page.waitForFunction(() => document.body.dataset.busy !== "true");
}

// "Convert!" and the file it offers: its suggested name and bytes.
export async function convertOnPage(page, click = () => page.click("#Command1")) {
  const [download] = await Promise.all([page.waitForEvent("download"), click()]);
  return {name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path())};
}
