// The site as a whole: what the page asks for, served by a plain static host, and its picture.

import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import {test} from "node:test";

import {
  convertOnPage, convertTool, openTag, pageSuite, pageUrl, site, tagPath, whenIdle, withPage,
} from "./harness.mjs";

const suite = pageSuite();
// Every file of the site is the page's own, and the page loads each of them.
const siteFiles = () => fs.readdirSync(site).filter((file) => !file.startsWith(".")).sort();

test("the page asks for nothing but its own files", async () => {
  await withPage(suite.browser, async ({page, requests}) => {
    await openTag(page, tagPath(suite.tags, "hall"));
    await convertOnPage(page);
    await page.click("#mnuView");
    await page.click("#mnuViewUvLayout");
    await page.waitForSelector("#uvFigures td");
    const own = siteFiles().map((file) => "file://" + path.join(site, file));
    const foreign = requests.filter((url) => !own.includes(url) && !url.startsWith("blob:"));
    assert.deepEqual(foreign, []);
    assert.ok(requests.includes(pageUrl));
  });
});

// Any static host: the site's folder served over HTTP from this machine's loopback address.
test("served by a plain static host, the page converts as it does from disk", async () => {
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
  const context = await suite.browser.newContext({acceptDownloads: true});
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForSelector("body[data-ready=true]");
    await openTag(page, tagPath(suite.tags, "level"));
    const offered = await convertOnPage(page);
    const expected = convertTool(["-o", "-", tagPath(suite.tags, "level")], true).stdout;
    assert.ok(offered.bytes.equals(expected));
    assert.deepEqual(served.sort(), siteFiles().map((file) => "/" + file));
  } finally {
    await context.close();
    server.close();
  }
});

// The README's picture: the sample hall opened and converted. QUARVEL_SCREENSHOT names where
// it goes (docs/screenshot-web.png to redraw the README's), else the web build folder, where
// the whole page is pictured too.
test("the page pictured as the window is", async () => {
  await withPage(suite.browser, async ({page}) => {
    await page.setViewportSize({width: 900, height: 700});
    await openTag(page, tagPath(suite.tags, "hall"));
    await convertOnPage(page);
    await whenIdle(page);
    const box = await page.$eval("#client", (c) => [c.offsetWidth, c.offsetHeight]);
    assert.deepEqual(box, [239, 377]);
    const output = process.env.QUARVEL_SCREENSHOT || path.join(site, "../screenshot-web.png");
    await (await page.$("#frmMain")).screenshot({path: output});
    assert.ok(fs.statSync(output).size > 0);
    await page.click("#mnuView");
    await page.click("#mnuViewUvLayout");
    await page.waitForSelector("#uvFigures td");
    await whenIdle(page);
    await page.screenshot({path: path.join(site, "../screenshot-web-page.png"), fullPage: true});
  });
});
