// What the page's tests share: the fixture's tags as files, quarvel-convert's answers on them,
// and Debian's Chromium, headless and offline, with the page opened from disk.

import {execFileSync, spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import assert from "node:assert/strict";
import {after, before} from "node:test";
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
  // WebGL 2 for the 3D view, drawn in software.
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
];

export function launch() {
  return chromium.launch({executablePath: chromiumPath(), headless: true, args: chromiumArgs});
}

// The fixture's tags in a fresh folder: small, four, large, names-4m, lightmaps-1m, damaged,
// no-lightmaps, the sample hall and a real-sized level.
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

// What the page does that the tests count, recorded as it happens: the downloads it starts
// (their names), the commands it sends the worker and the bar's steps it gets back (when, in
// ms).
function watchThePage() {
  window.watched = {downloads: [], commands: [], steps: []};
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) window.watched.downloads.push(this.download);
    return click.call(this);
  };
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", (event) => {
        if (event.data.event === "progressValue") {
          window.watched.steps.push({value: event.data.value, at: performance.now()});
        }
      });
    }
    postMessage(message, transfer) {
      window.watched.commands.push({command: message.command, at: performance.now()});
      return super.postMessage(message, transfer);
    }
  };
}

// A page of its own, opened from disk, with every request it makes recorded.
export async function openPage(browser, options = {}) {
  const context = await browser.newContext(Object.assign({acceptDownloads: true}, options));
  await context.addInitScript(watchThePage);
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

// A test file's browser and tags, made before its first test and removed after its last.
export function pageSuite() {
  const suite = {browser: null, tags: null};
  before(async () => {
    suite.tags = writeTags();
    suite.browser = await launch();
  });
  after(async () => {
    await suite.browser?.close();
    if (suite.tags) fs.rmSync(suite.tags, {recursive: true, force: true});
  });
  return suite;
}

// A fresh page for `use`, which must not throw in the page; it closes with its context.
export async function withPage(browser, use) {
  const opened = await openPage(browser);
  try {
    await use(opened);
    assert.deepEqual(opened.failures, [], "the page threw");
  } finally {
    await opened.context.close();
  }
}

export const whenIdle = (page) =>
  page.waitForFunction(() => document.body.dataset.busy === "false");

export const focused = (page) => page.evaluate(() => document.activeElement.id ||
                                                      document.activeElement.closest("[id]").id);

// Files dropped on the panel as the desktop hands them to a browser: {name, bytes} each.
export async function dropFiles(page, files) {
  const encoded = files.map((file) => ({name: file.name,
                                        base64: Buffer.from(file.bytes).toString("base64")}));
  await page.evaluate(async (files) => {
    const transfer = new DataTransfer();
    for (const file of files) {
      const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], file.name));
    }
    const target = document.getElementById("Frame1");
    for (const type of ["dragenter", "dragover", "drop"]) {
      target.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true,
                                                cancelable: true}));
    }
  }, encoded);
}

export const tagFile = (tags, name) => ({name: path.basename(tagPath(tags, name)),
                                         bytes: fs.readFileSync(tagPath(tags, name))});

// The result lines, once there are `count` and the page is idle.
export async function resultLines(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll("#resultLines li").length === n,
                             count);
  await whenIdle(page);
  return page.$$eval("#resultLines li", (items) => items.map((item) => item.textContent));
}

// The message the window shows for a tag it refuses: its text, then "NAME: reason" as
// quarvel-convert gives the reason.
export function windowMessage(text, file) {
  const told = convertTool(["--list", file]).stderr.trim();
  const reason = told.slice(("quarvel-convert: " + file + ": ").length);
  return text + "\n\n" + path.basename(file) + ": " + reason;
}
