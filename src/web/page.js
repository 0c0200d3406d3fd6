// The window in the page: it lays the controls out from the design table (design.js), starts
// the worker (worker.js) and forwards the user's commands to it. The worker runs the same
// commands as the desktop windows, so the texts, names and files are theirs.
"use strict";

const $ = (id) => document.getElementById(id);

// ---- The design ----

function layOut(design) {
  const client = $("client");
  client.style.width = design.clientWidth + "px";
  client.style.height = design.clientHeight + "px";
  for (const control of design.controls) {
    const element = $(control.name);
    Object.assign(element.style, {
      left: control.left + "px",
      top: control.top + "px",
      width: control.width + "px",
      height: control.height + "px",
    });
    if (control.text === "") continue;
    const textHolder = element.querySelector("span") || element;
    textHolder.textContent = control.text;
  }
  // Each control's colours from the front-end table; the selected row of the list takes them
  // the other way round (page.css).
  for (const look of quarvelFrontEnd.looks) {
    const style = $(look.name).style;
    if (look.text !== null) style.color = look.text;
    if (look.background !== null) style.background = look.background;
    if (look.text !== null) style.setProperty("--look-text", look.text);
    if (look.background !== null) style.setProperty("--look-background", look.background);
  }
  fitFont(design.font);
}

// The largest size of the design's range at which every text fits its control.
function fitFont(font) {
  const texts = quarvelFrontEnd.looks.filter((look) => look.textMustFit)
                                    .map((look) => $(look.name));
  const fits = (element) => {
    const text = element.querySelector("span");
    if (!text) return element.scrollWidth <= element.clientWidth;
    return text.offsetLeft + text.scrollWidth <= element.clientWidth;
  };
  for (let size = font.largestPoints; size >= font.smallestPoints; size -= font.stepPoints) {
    $("Frame1").style.fontSize = size + "pt";
    if (texts.every(fits)) return;
  }
}

// ---- The worker ----

const worker = new Worker(URL.createObjectURL(
    new Blob(["(" + quarvelWorker.toString() + ")()"], {type: "text/javascript"})));
const replies = new Map();
let nextId = 1;
// Warnings go to the dialog, or to the result line of a batch's tag while one runs.
let warningsTo = null;

// The worker's answer; a command that failed there rejects with what went wrong.
function ask(command, fields, transfer) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    replies.set(id, (reply) => reply.error === undefined ? resolve(reply)
                                                          : reject(new Error(reply.error)));
    worker.postMessage(Object.assign({command: command, id: id}, fields), transfer || []);
  });
}

// A worker that cannot start (a browser without WebAssembly, say) is said so at once.
worker.onerror = (event) => {
  event.preventDefault();
  showWarning({text: "The converter cannot run in this browser: " + event.message, path: ""});
};

worker.onmessage = (event) => {
  const message = event.data;
  switch (message.event) {
    case "done":
      replies.get(message.id)(message);
      replies.delete(message.id);
      break;
    case "ready":
      document.body.dataset.ready = "true";
      break;
    case "namesCleared":
      list.show(0);
      break;
    case "namesShown":
      list.show(message.count);
      break;
    case "progressMaximum":
      progress.setMaximum(message.value);
      break;
    case "progressValue":
      progress.setValue(message.value);
      break;
    case "warning":
      warn(message);
      break;
    case "uvLayoutShown":
      uv.show(message);
      break;
  }
};

// ---- The progress bar ----

const progress = {
  maximum: 100,
  value: 0,
  draw() {
    const bar = $("ProgressBar1");
    bar.setAttribute("aria-valuemax", String(this.maximum));
    bar.setAttribute("aria-valuenow", String(Math.min(this.value, this.maximum)));
    const part = this.maximum > 0 ? Math.min(1, this.value / this.maximum) : 0;
    bar.firstElementChild.style.width = part * 100 + "%";
  },
  setMaximum(maximum) {
    this.maximum = maximum;
    this.draw();
  },
  setValue(value) {
    this.value = value;
    this.draw();
  },
};

// ---- The material list: only the rows in sight exist, their names asked of the worker ----

// Browsers cap an element's height, so a very long list scrolls over a shorter extent that
// maps onto the rows in proportion.
const kMaxExtent = 4000000;

const list = {
  element: $("List1"),
  rowHeight: 14,
  count: 0,
  selected: -1,
  names: new Map(),  // row -> name, for the rows last drawn and those asked for
  generation: 0,

  show(count) {
    this.count = count;
    this.selected = -1;
    this.names.clear();
    this.generation++;
    this.element.scrollTop = 0;
    this.element.querySelector(".extent").style.height = this.extent() + "px";
    this.element.removeAttribute("aria-activedescendant");
    this.draw();
  },
  visibleRows() {
    return Math.max(1, Math.floor(this.element.clientHeight / this.rowHeight));
  },
  extent() {
    return Math.min(this.count * this.rowHeight, kMaxExtent);
  },
  // The first row in sight for the scroll position.
  firstRow() {
    const scrollable = this.extent() - this.element.clientHeight;
    const lastFirst = Math.max(0, this.count - this.visibleRows());
    if (scrollable <= 0) return 0;
    return Math.min(lastFirst, Math.round(this.element.scrollTop / scrollable * lastFirst));
  },
  scrollToRow(row) {
    const scrollable = this.extent() - this.element.clientHeight;
    const lastFirst = Math.max(0, this.count - this.visibleRows());
    const first = this.firstRow();
    let wanted = first;
    if (row < first) wanted = row;
    if (row >= first + this.visibleRows()) wanted = row - this.visibleRows() + 1;
    if (wanted !== first && lastFirst > 0) {
      this.element.scrollTop = wanted / lastFirst * scrollable;
    }
    this.draw(wanted);
  },
  draw(first) {
    if (first === undefined) first = this.firstRow();
    const rows = this.element.querySelector(".rows");
    const shown = Math.min(this.visibleRows() + 1, Math.max(0, this.count - first));
    const missing = [];
    for (let row = first; row < first + shown; row++) {
      if (!this.names.has(row)) missing.push(row);
    }
    if (missing.length > 0) {
      const generation = this.generation;
      ask("names", {first: missing[0], count: missing[missing.length - 1] - missing[0] + 1})
          .then((reply) => {
            if (generation !== this.generation) return;
            if (this.names.size > 2000) this.names.clear();
            reply.names.forEach((name, n) => this.names.set(reply.first + n, name));
            this.draw();
          });
    }
    rows.style.top = this.element.scrollTop + "px";
    const fragment = document.createDocumentFragment();
    for (let row = first; row < first + shown; row++) {
      const item = document.createElement("div");
      item.className = "row";
      item.id = "List1_" + row;
      item.setAttribute("role", "option");
      item.setAttribute("aria-selected", String(row === this.selected));
      item.setAttribute("aria-setsize", String(this.count));
      item.setAttribute("aria-posinset", String(row + 1));
      item.style.height = this.rowHeight + "px";
      item.style.lineHeight = this.rowHeight + "px";
      item.textContent = this.names.has(row) ? this.names.get(row) : "";
      item.dataset.named = String(this.names.has(row));
      item.dataset.row = String(row);
      fragment.appendChild(item);
    }
    rows.replaceChildren(fragment);
    if (this.selected >= first && this.selected < first + shown) {
      this.element.setAttribute("aria-activedescendant", "List1_" + this.selected);
    } else {
      this.element.removeAttribute("aria-activedescendant");
    }
  },
  select(row) {
    if (this.count === 0) return;
    this.selected = Math.max(0, Math.min(this.count - 1, row));
    this.scrollToRow(this.selected);
  },
};

list.element.addEventListener("scroll", () => list.draw());
list.element.addEventListener("click", (event) => {
  const row = event.target.closest(".row");
  if (row) list.select(Number(row.dataset.row));
});
list.element.addEventListener("keydown", (event) => {
  const page = list.visibleRows();
  const moves = {
    ArrowDown: list.selected + 1, ArrowUp: list.selected - 1,
    PageDown: list.selected + page, PageUp: list.selected - page,
    Home: 0, End: list.count - 1,
  };
  if (!(event.key in moves)) return;
  event.preventDefault();
  list.select(list.selected < 0 && event.key !== "End" ? 0 : moves[event.key]);
});

// ---- Messages ----

// The windows' message for a warning: the worker sends it made; the page's own few (a file
// the browser cannot read) are put the same way.
function warningText(warning) {
  if (warning.message !== undefined) return warning.message;
  return warning.path === "" ? warning.text
                             : warning.text + "\n\n" + warning.path + ": " + warning.reason;
}

function showWarning(warning) {
  const dialog = $("warningDialog");
  $("warningText").textContent = warningText(warning);
  const before = document.activeElement;
  dialog.addEventListener("close", () => before && before.focus(), {once: true});
  dialog.showModal();
  $("warningOk").focus();
}
$("warningOk").addEventListener("click", () => $("warningDialog").close());

// ---- The commands ----

// One command at a time, in the order given, as the window's one thread runs them; the page
// says it is busy while any is waiting.
let queue = Promise.resolve();
let queued = 0;
function setBusy(busy) {
  document.body.dataset.busy = String(busy);
  $("frmMain").setAttribute("aria-busy", String(busy));
}
function enqueue(work) {
  queued++;
  setBusy(true);
  queue = queue.then(work).catch((error) => showWarning({
    text: "The page could not finish the command: " + error.message, path: ""}));
  const done = queue;
  queue.then(() => {
    if (--queued === 0) setBusy(false);
  });
  return done;
}

function warn(warning) {
  if (warningsTo) {
    warningsTo.push(warning);
  } else {
    showWarning(warning);
  }
}

// File > Open... answered with the file: its bytes go to the worker, which opens them as the
// window opens a chosen path. A file the browser cannot read (a folder dropped, a file gone
// since) gets the window's message.
async function openFile(file) {
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (error) {
    warn({text: "Cannot open the tag.", path: file.name,
          reason: "the browser cannot read it (" + error.message + ")"});
    return null;
  }
  return ask("open", {name: file.name, bytes: bytes}, [bytes]);
}

function download(name, bytes, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

async function convert() {
  const reply = await ask("convert");
  if (reply.saved) download(reply.saved, reply.bytes, "model/obj");
  return reply;
}

// Several tags: each is opened and converted in turn, with its own download and result line.
async function convertEach(files) {
  $("results").hidden = false;
  for (const file of files) {
    const warnings = [];
    warningsTo = warnings;
    let saved = null;
    try {
      await openFile(file);
      if (warnings.length === 0) saved = (await convert()).saved;
    } catch (error) {
      warnings.push({text: "The page could not finish the command.", path: file.name,
                     reason: error.message});
    } finally {
      warningsTo = null;
    }
    // The window's messages on one line; they name the file, or the line does.
    const told = warnings.map(warningText).join(" ").replace(/\s*\n\n/g, " ");
    const named = warnings.some((warning) => warning.path !== "");
    const line = document.createElement("li");
    if (saved) {
      line.textContent = file.name + ": saved as " + saved + (told ? ". " + told : "");
    } else {
      line.textContent = named ? told : file.name + ": " + told;
    }
    if (!saved) line.className = "failed";
    $("resultLines").appendChild(line);
  }
}

function openFiles(files) {
  files = [...files];
  if (files.length === 1) {
    enqueue(() => openFile(files[0]));
  } else if (files.length > 1) {
    enqueue(() => convertEach(files));
  }
}

$("dlgOpen").addEventListener("change", (event) => {
  openFiles(event.target.files);
  event.target.value = "";
});
$("Command1").addEventListener("click", () => enqueue(convert));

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

// ---- The menu ----

// A text of the front-end table, its access key underlined.
function withAccessKey(element, named) {
  const text = named.text;
  if (named.keyAt < 0) {
    element.textContent = text;
    return;
  }
  const key = document.createElement("u");
  key.textContent = text[named.keyAt];
  element.append(text.slice(0, named.keyAt), key, text.slice(named.keyAt + 1));
}

// The menus and their items, made from the front-end table.
const menus = quarvelFrontEnd.menus.map((menu, index) => {
  const holder = document.createElement("div");
  holder.className = "menu";
  const title = document.createElement("button");
  Object.assign(title, {type: "button", id: menu.name, tabIndex: index === 0 ? 0 : -1});
  title.setAttribute("role", "menuitem");
  title.setAttribute("aria-haspopup", "menu");
  title.setAttribute("aria-expanded", "false");
  title.setAttribute("aria-controls", menu.name + "Items");
  withAccessKey(title, menu);
  const items = document.createElement("div");
  Object.assign(items, {id: menu.name + "Items", hidden: true});
  items.setAttribute("role", "menu");
  items.setAttribute("aria-label", menu.text);
  for (const item of menu.items) {
    const button = document.createElement("button");
    Object.assign(button, {type: "button", id: item.name, tabIndex: -1});
    button.setAttribute("role", "menuitem");
    withAccessKey(button, item);
    items.append(button);
  }
  holder.append(title, items);
  $("menuBar").append(holder);
  return {title: title, items: items, key: menu.key};
});
const commands = {
  mnuFileOpen: () => $("dlgOpen").click(),
  mnuViewUvLayout: () => enqueue(() => ask("uvLayout")),
};

function closeMenus() {
  for (const menu of menus) {
    menu.items.hidden = true;
    menu.title.setAttribute("aria-expanded", "false");
  }
}

function openMenu(index, focusItem) {
  closeMenus();
  const menu = menus[(index + menus.length) % menus.length];
  menus.forEach((other) => other.title.tabIndex = other === menu ? 0 : -1);
  menu.items.hidden = false;
  menu.title.setAttribute("aria-expanded", "true");
  if (focusItem) menu.items.querySelector("button").focus(); else menu.title.focus();
}

menus.forEach((menu, index) => {
  menu.title.addEventListener("click", () => {
    if (menu.items.hidden) openMenu(index, false); else closeMenus();
  });
  menu.title.addEventListener("keydown", (event) => {
    if (["ArrowDown", "Enter", " "].includes(event.key)) {
      event.preventDefault();
      openMenu(index, true);
    } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
      event.preventDefault();
      const next = index + (event.key === "ArrowRight" ? 1 : -1);
      menus.forEach((other) => other.title.tabIndex = -1);
      const title = menus[(next + menus.length) % menus.length].title;
      title.tabIndex = 0;
      closeMenus();
      title.focus();
    } else if (event.key === "Escape") {
      closeMenus();
    }
  });
  menu.items.addEventListener("keydown", (event) => {
    const items = [...menu.items.querySelectorAll("button")];
    const at = items.indexOf(document.activeElement);
    if (event.key === "Escape") {
      event.preventDefault();
      closeMenus();
      menu.title.focus();
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      items[(at + (event.key === "ArrowDown" ? 1 : items.length - 1)) % items.length].focus();
    } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
      event.preventDefault();
      openMenu(index + (event.key === "ArrowRight" ? 1 : -1), true);
    } else if (event.key === "Tab") {
      closeMenus();
    }
  });
  for (const item of menu.items.querySelectorAll("button")) {
    item.addEventListener("click", () => {
      closeMenus();
      menu.title.focus();
      commands[item.id]();
    });
  }
});

document.addEventListener("click", (event) => {
  if (!event.target.closest("#menuBar")) closeMenus();
});

// The menus' access letters, as Alt+F and Alt+V open them in the window.
document.addEventListener("keydown", (event) => {
  if (!event.altKey || event.ctrlKey || event.metaKey) return;
  const index = menus.findIndex((menu) => menu.key === event.key.toLowerCase());
  if (index < 0) return;
  event.preventDefault();
  openMenu(index, true);
});

// ---- UV Layout ----

// The layers' toggles, the copy button and the title from the front-end table.
quarvelFrontEnd.uvLayers.forEach((toggle, index) => {
  const label = document.createElement("label");
  const box = document.createElement("input");
  Object.assign(box, {type: "checkbox", id: toggle.name});
  box.dataset.layer = String(index);
  label.append(box, toggle.text);
  $("uvLayers").append(label);
});
$("uvCopy").textContent = quarvelFrontEnd.uvCopy.text;
$("uvTitle").textContent = quarvelFrontEnd.uvTitle;

const uv = {
  pages: 0,
  shown: -1,    // the page asked for last
  current: -1,  // the page the view shows

  // The view opens, or follows another tag: the page it shows is asked for.
  show(view) {
    this.pages = view.pages;
    this.title = view.title;
    $("uvLayout").hidden = false;
    $("uvTitle").textContent = view.title;
    const chooser = $("uvLightmap");
    chooser.max = String(Math.max(0, view.pages - 1));
    chooser.disabled = view.pages === 0;
    $("uvOf").textContent = view.range;
    this.draw(-1);
    chooser.focus();
  },
  // Shows page `lightmap` (-1: the one the view shows), after toggling a layer when given.
  async draw(lightmap, toggle = {layer: -1, shown: false}) {
    this.shown = lightmap;
    const reply = await enqueue(() => ask("page", {lightmap: lightmap, layer: toggle.layer,
                                                   shown: toggle.shown}));
    if (this.shown !== lightmap || !reply) return;
    for (const box of $("uvLayers").querySelectorAll("input")) {
      box.checked = (reply.layers & (1 << Number(box.dataset.layer))) !== 0;
    }
    const canvas = $("uvPage");
    const context = canvas.getContext("2d");
    delete canvas.dataset.lightmap;
    this.current = reply.lightmap;
    if (reply.lightmap >= 0) $("uvLightmap").value = String(reply.lightmap);
    this.picture = null;
    if (reply.width === undefined) {
      context.clearRect(0, 0, canvas.width, canvas.height);
      canvas.setAttribute("aria-label", "No page");
    } else {
      this.keepPicture(reply);
      canvas.setAttribute("aria-label", "Lightmap_" + reply.lightmap + " laid out on its page");
      canvas.dataset.lightmap = String(reply.lightmap);
    }
    this.shownPart = reply;
    $("uvPointer").textContent = reply.pointer;
    this.render();
    this.figures(reply.text);
  },
  keepPicture(reply) {
    this.picture = document.createElement("canvas");
    this.picture.width = reply.width;
    this.picture.height = reply.height;
    this.picture.getContext("2d").putImageData(
        new ImageData(new Uint8ClampedArray(reply.pixels), reply.width, reply.height), 0, 0);
  },
  // The part of the page in view, as the windows draw it: the worker says which pixels of the
  // picture it covers and whether they are smoothed.
  render() {
    const canvas = $("uvPage");
    if (!this.picture) return;
    canvas.width = this.picture.width;
    canvas.height = this.picture.height;
    const view = this.shownPart;
    const context = canvas.getContext("2d");
    context.imageSmoothingEnabled = view.smooth;
    context.drawImage(this.picture, view.source.left, view.source.top, view.source.width,
                      view.source.height, 0, 0, canvas.width, canvas.height);
    canvas.dataset.zoom = String(1 / view.shown.side);
  },
  // One gesture at a time goes to the worker; the latest one waiting is sent next.
  gesture(fields) {
    if (this.current < 0) return;
    if (this.gesturing) {
      this.nextGesture = fields;
      return;
    }
    this.gesturing = true;
    ask("uvGesture", fields).then((reply) => {
      if (reply.width !== undefined) this.keepPicture(reply);
      if (reply.text !== undefined) this.figures(reply.text);
      this.shownPart = reply;
      this.render();
      $("uvPointer").textContent = reply.pointer;
    }).finally(() => {
      this.gesturing = false;
      const next = this.nextGesture;
      this.nextGesture = null;
      if (next) this.gesture(next);
    });
  },
  // The windows' figures text, "Label: value" a line, as a table; any other text (no
  // lightmaps, a page that cannot be drawn) as it stands.
  figures(text) {
    const lines = text.split("\n");
    const figures = lines.every((line) => line.includes(": ")) ? lines : [];
    $("uvMessage").textContent = figures.length > 0 ? "" : text;
    const body = $("uvFigures").tBodies[0];
    body.replaceChildren();
    for (const line of figures) {
      const at = line.indexOf(": ");
      const row = body.insertRow();
      const label = document.createElement("th");
      label.scope = "row";
      label.textContent = line.slice(0, at);
      row.appendChild(label);
      row.insertCell().textContent = line.slice(at + 2);
    }
  },
};

// The pointer names what lies under it; the wheel zooms at the pointer, a drag pans, a double
// click shows the whole page; with the keyboard, + and - zoom at the centre, the arrows pan
// and 0 shows the whole page.
function pointerAt(event) {
  const box = $("uvPage").getBoundingClientRect();
  return {across: (event.clientX - box.left) / box.width, down: (event.clientY - box.top) / box.height};
}
let dragFrom = null;
$("uvPage").addEventListener("mousedown", (event) => dragFrom = pointerAt(event));
document.addEventListener("mouseup", () => dragFrom = null);
$("uvPage").addEventListener("mousemove", (event) => {
  const at = pointerAt(event);
  if (dragFrom && event.buttons === 1) {
    uv.gesture({kind: "pan", across: at.across - dragFrom.across, down: at.down - dragFrom.down});
    dragFrom = at;
  } else {
    uv.gesture(Object.assign({kind: "point"}, at));
  }
});
$("uvPage").addEventListener("mouseleave", () => uv.gesture({kind: "leave"}));
$("uvPage").addEventListener("wheel", (event) => {
  event.preventDefault();
  uv.gesture(Object.assign({kind: "zoom", notches: event.deltaY < 0 ? 1 : -1}, pointerAt(event)));
});
$("uvPage").addEventListener("dblclick", () => uv.gesture({kind: "whole"}));
$("uvPage").addEventListener("keydown", (event) => {
  const pans = {ArrowLeft: [0.1, 0], ArrowRight: [-0.1, 0], ArrowUp: [0, 0.1], ArrowDown: [0, -0.1]};
  if (event.key === "+" || event.key === "=" || event.key === "-") {
    uv.gesture({kind: "zoom", across: 0.5, down: 0.5, notches: event.key === "-" ? -1 : 1});
  } else if (event.key === "0") {
    uv.gesture({kind: "whole"});
  } else if (event.key in pans) {
    uv.gesture({kind: "pan", across: pans[event.key][0], down: pans[event.key][1]});
  } else {
    return;
  }
  event.preventDefault();
});

$("uvLayers").addEventListener("change", (event) => {
  const box = event.target;
  uv.draw(uv.current, {layer: Number(box.dataset.layer), shown: box.checked});
});
$("uvLightmap").addEventListener("change", (event) => {
  const lightmap = Math.trunc(Number(event.target.value));
  if (Number.isFinite(lightmap) && lightmap >= 0 && lightmap < uv.pages) uv.draw(lightmap);
});
// The page's name and figures, as the windows copy them.
$("uvCopy").addEventListener("click", () => enqueue(async () => {
  const reply = await ask("uvCopy");
  if (reply.text === "") return;
  try {
    await navigator.clipboard.writeText(reply.text);
  } catch (error) {
    showWarning({text: "Cannot copy the figures: " + error.message, path: ""});
  }
}));

// The figures of every page, as quarvel-convert --stats prints them for the tag.
$("uvDownload").addEventListener("click", () => enqueue(async () => {
  const reply = await ask("figures");
  if (reply.failure !== undefined) {
    showWarning({text: "Cannot check the UV layouts of the tag.", path: "",
                 message: "Cannot check the UV layouts of the tag: " + reply.failure});
    return;
  }
  download(reply.name, new TextEncoder().encode(reply.table),
           "text/tab-separated-values");
}));
$("uvClose").addEventListener("click", () => {
  enqueue(() => ask("uvClose"));
  $("uvLayout").hidden = true;
  $("mnuView").focus();
});

layOut(quarvelDesign);
list.show(0);
progress.draw();
setBusy(false);
