// The window's commands in the page: one at a time, in the order given, as the window's one
// thread runs them. A single tag opens; several convert in turn, each with its own download
// and result line.
"use strict";

// The module never gives memory back, so once it holds this much more than the loaded tag
// needs (after a large file opened or refused, or a large mesh made), the page starts a fresh
// worker and opens the tag there again. A file whose open grew the module's memory needs what
// it grew to, then and on later opens; until one has, its need is taken as eight times the
// file, room for its mesh.
const kSpareHeapBytes = 64 * 1024 * 1024;
const kHeapPerTagByte = 8;

// `page`: the message box, the material list, the result lines, "Convert!" and whether the UV
// view is open (its pages are the loaded tag's).
function makeCommands(calls, page) {
  let queue = Promise.resolve();
  let queued = 0;
  let warningsTo = null;  // a batch's tag collects its warnings for its result line
  let loaded = null;      // the loaded tag's file
  const needs = new WeakMap();  // file -> the module's memory its open grew to

  function setBusy(busy) {
    document.body.dataset.busy = String(busy);
    $("frmMain").setAttribute("aria-busy", String(busy));
    // Every click of Convert! while something runs would be one more conversion and download;
    // it takes none then, and keeps the focus.
    page.convertButton.setAttribute("aria-disabled", String(busy));
  }

  function warn(warning) {
    if (warningsTo) warningsTo.push(warning); else page.messages.show(warning);
  }

  function enqueue(work) {
    queued++;
    setBusy(true);
    queue = queue.then(work).catch((error) => page.messages.show({
      text: "The page could not finish the command: " + error.message}));
    const done = queue;
    queue.then(() => {
      if (--queued > 0) return;
      if (holdsTooMuch()) enqueue(startAfresh); else setBusy(false);
    });
    return done;
  }

  function holdsTooMuch() {
    if (page.uvViewOpen()) return false;
    const needed = !loaded ? 0 : needs.get(loaded) ?? kHeapPerTagByte * loaded.size;
    return calls.heapBytes() > needed + kSpareHeapBytes;
  }

  // The loaded tag opened again in a fresh worker. The list stays as it is, scrolled and
  // selected (or emptied by a refused open, as in the window), so the worker does not show
  // the names again; rows whose names were asked of the old worker are asked again.
  async function startAfresh() {
    calls.replace();
    if (!loaded) return;
    await openFile(loaded, {quietList: true});
    page.list.redraw();
  }

  // The file's bytes go to the worker, which opens them as the window opens a dropped file.
  // A file the browser cannot read (a folder dropped, a file gone since) is said so, naming it.
  async function openFile(file, options = {}) {
    let bytes;
    try {
      bytes = await file.arrayBuffer();
    } catch (error) {
      const warning = {text: "Cannot open the tag.", path: file.name,
                       reason: "the browser cannot read it (" + error.message + ")"};
      warn(Object.assign(warning, await calls.ask("warningText", warning)));
      return null;
    }
    const before = calls.heapBytes();
    const reply = await calls.ask("open", Object.assign({name: file.name, bytes: bytes}, options),
                                  [bytes]);
    if (calls.heapBytes() > before) needs.set(file, calls.heapBytes());
    // A tag with nothing to convert needs no memory kept for it: a fresh worker opens none.
    if (reply.opened) loaded = reply.nothingToConvert === "" ? file : null;
    return reply;
  }

  async function convert() {
    const reply = await calls.ask("convert");
    if (reply.saved) download(reply.saved, reply.bytes, "model/obj");
    return reply;
  }

  function addResult(line) {
    page.results.hidden = false;
    page.results.querySelector("ol").appendChild(line);
  }

  // A file with nothing to convert (an empty one, a text file, zeros) opens, as in the window,
  // and its result line says what it is.
  function nothingToConvert(file, reply) {
    if (!reply || !reply.opened || reply.nothingToConvert === "") return false;
    addResult(resultLine(file.name, null, [{text: reply.nothingToConvert}]));
    return true;
  }

  async function openOne(file) {
    nothingToConvert(file, await openFile(file));
  }

  // Several tags: each is opened and converted in turn, with its own download and result line.
  async function convertEach(files) {
    page.results.hidden = false;
    for (const file of files) {
      const warnings = [];
      warningsTo = warnings;
      let saved = null;
      try {
        const opened = await openFile(file);
        if (nothingToConvert(file, opened)) continue;
        if (warnings.length === 0 && opened) saved = (await convert()).saved;
      } catch (error) {
        warnings.push({text: "The page could not finish the command: " + error.message});
      } finally {
        warningsTo = null;
      }
      addResult(resultLine(file.name, saved, warnings));
    }
  }

  // The window's messages on one line; they name the file, or the line does.
  function resultLine(name, saved, warnings) {
    const told = warnings.map(warningText).join(" ").replace(/\s*\n\n/g, " ");
    const named = warnings.some((warning) => warning.path !== undefined && warning.path !== "");
    const line = document.createElement("li");
    if (saved) {
      line.textContent = name + ": downloaded as " + saved + (told ? ". " + told : "");
    } else {
      line.textContent = named ? told : name + ": " + told;
      line.className = "failed";
    }
    return line;
  }

  // Each command returns when it is done.
  function openFiles(files) {
    files = [...files];
    if (files.length === 1) return enqueue(() => openOne(files[0]));
    if (files.length > 1) return enqueue(() => convertEach(files));
    return queue;
  }

  function convertClicked() {
    return queued === 0 ? enqueue(convert) : queue;
  }

  page.convertButton.addEventListener("click", convertClicked);

  // A tag dropped anywhere on the page opens as File > Open... would; several convert in turn.
  document.addEventListener("dragover", (event) => {
    if (!event.dataTransfer.types.includes("Files")) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) document.body.classList.remove("dragging");
  });
  document.addEventListener("drop", (event) => {
    document.body.classList.remove("dragging");
    if (!event.dataTransfer.types.includes("Files")) return;
    event.preventDefault();
    openFiles(event.dataTransfer.files);
  });

  setBusy(false);
  return {enqueue, warn, openFiles, convertClicked};
}
