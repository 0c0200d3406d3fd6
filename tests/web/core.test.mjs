// The core as the browser build compiles it, without threads, run on node.

import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import path from "node:path";
import {test} from "node:test";

import {site} from "./harness.mjs";

test("without threads the core builds the same text on its own thread, and catches what it throws",
     () => {
  const check = path.join(site, "../tests/quarvel_web_core_check.js");
  const run = spawnSync(process.execPath, [check], {encoding: "utf8"});
  assert.equal(run.status, 0, run.stdout + run.stderr.slice(-2000));
  assert.equal(run.stdout.split("\n").filter((line) => line.startsWith("ok: ")).length, 4,
               run.stdout);
});
