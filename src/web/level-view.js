// The level's 3D panel: the colour modes, the canvas drawn by level-gl.js from the shared view
// model's buffers, the legend, the pointer's text, and the UV panel's culprit list. The
// worker's view model holds the camera and all state; gestures go there and this draws what
// it answers.
"use strict";

// The walk keys in the shared camera's order (W S A D Q E).
const levelWalkKeys = ["w", "s", "a", "d", "q", "e"];
// A press that moves less than this many pixels is a click.
const levelClickSlop = 4;

function makeLevelPanel() {
  const panel = document.createElement("section");
  Object.assign(panel, {id: "level3d", hidden: true});
  panel.setAttribute("aria-labelledby", "levelTitle");
  panel.innerHTML = `<h2 id="levelTitle">Level 3D</h2>
<fieldset id="levelModes"><legend>Colours</legend></fieldset>
<canvas id="levelCanvas" width="640" height="480" tabindex="0" role="img"
        aria-label="The level in 3D" aria-describedby="levelHowTo"></canvas>
<p id="levelNothing" hidden></p>
<ul id="levelLegend" aria-label="Legend"></ul>
<p id="levelHowTo">Drag to turn, Shift or middle drag to pan, the wheel to zoom, a double click
or Home to see the whole level, W A S D Q E to move; a click shows the surface's page.</p>
<p id="levelPointer" aria-live="polite" aria-atomic="true"></p>
<p id="levelMessage" role="status"></p>
<button type="button" id="levelClose">Close</button>`;
  $("uvLayout").after(panel);
  kColourModeNames.forEach((name, index) => {
    const label = document.createElement("label");
    const toggle = document.createElement("input");
    Object.assign(toggle, {type: "radio", name: "levelMode", id: name, value: String(index)});
    label.append(toggle, " " + quarvelScene.modes[index]);
    $("levelModes").append(label);
  });
  return panel;
}

// The shared model's mode toggles, in ColourMode's order, named as the Qt window's.
const kColourModeNames = ["optPage", "optMaterial", "optUvCheck", "optDensity", "optChecker"];

function makeLevelView(calls, commands) {
  const panel = makeLevelPanel();
  const canvas = $("levelCanvas");
  const renderer = makeLevelRenderer(canvas, quarvelScene);
  const view = {
    frame: null,
    meshVersion: -1,
    coloursVersion: -1,
    sending: false,
    waiting: [],  // gestures not yet sent, drags and wheel notches of a kind summed

    size() {
      const box = canvas.getBoundingClientRect();
      const width = Math.max(1, Math.round((box.width || canvas.width) * devicePixelRatio));
      const height = Math.max(1, Math.round((box.height || canvas.height) * devicePixelRatio));
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      return {width: width, height: height};
    },
    // One question at a time to the worker; gestures made meanwhile are sent next, summed.
    ask(fields = {}) {
      const last = this.waiting[this.waiting.length - 1];
      const summed = last && last.gesture === fields.gesture &&
                     ["orbit", "pan", "wheel", "point"].includes(fields.gesture);
      if (summed && fields.gesture === "point") Object.assign(last, fields);
      else if (summed) Object.assign(last, {x: last.x + fields.x, y: last.y + fields.y,
                                            n: (last.n || 0) + (fields.n || 0)});
      if (fields.gesture === "wheel" && summed) Object.assign(last, {x: fields.x, y: fields.y});
      if (!summed) this.waiting.push(Object.assign({}, fields));
      this.send();
    },
    send() {
      if (this.sending || this.waiting.length === 0) return;
      this.sending = true;
      const fields = Object.assign(this.waiting.shift(), this.size(),
                                   {meshVersion: this.meshVersion,
                                    coloursVersion: this.coloursVersion});
      calls.ask("levelFrame", fields).then((frame) => this.show(frame)).finally(() => {
        this.sending = false;
        this.send();
      });
    },
    show(frame) {
      if (!renderer.failure) {
        if (frame.mesh) renderer.setMesh(frame.mesh);
        if (frame.colours) renderer.setColours(frame.colours);
      }
      this.meshVersion = frame.meshVersion;
      this.coloursVersion = frame.coloursVersion;
      this.frame = frame;
      $("levelTitle").textContent = frame.title;
      const nothing = frame.triangles === 0 || Boolean(renderer.failure);
      canvas.hidden = nothing;
      $("levelNothing").hidden = !nothing;
      $("levelNothing").textContent = renderer.failure || frame.text;
      const toggle = $(kColourModeNames[frame.mode]);
      if (toggle && !toggle.checked) toggle.checked = true;
      $("levelLegend").replaceChildren(...frame.legend.map((entry) => {
        const item = document.createElement("li");
        const swatch = document.createElement("span");
        swatch.className = "swatch";
        swatch.style.background = entry.colour;
        item.append(swatch, entry.text);
        return item;
      }));
      $("levelMessage").textContent = frame.modeText;
      $("levelPointer").textContent = frame.pointer;
      this.draw();
      canvas.dataset.drawn = String(frame.meshVersion) + "." + frame.coloursVersion;
    },
    draw() {
      if (!renderer.failure) renderer.draw(this.frame);
    },
  };

  // Pixels of the canvas's drawing buffer from its top left, as the shared camera takes them.
  const pixelsAt = (event) => {
    const box = canvas.getBoundingClientRect();
    return {x: (event.clientX - box.left) * canvas.width / box.width,
            y: (event.clientY - box.top) * canvas.height / box.height};
  };
  let pressedAt = null;
  let dragFrom = null;
  let dragged = false;
  canvas.addEventListener("mousedown", (event) => {
    pressedAt = dragFrom = pixelsAt(event);
    dragged = false;
    if (event.button === 1) event.preventDefault();  // no scrolling by the middle button
  });
  document.addEventListener("mouseup", (event) => {
    const click = pressedAt && !dragged && event.button === 0 && event.target === canvas;
    pressedAt = dragFrom = null;
    if (!click) return;
    const at = pixelsAt(event);
    commands.enqueue(() => calls.ask("levelClick", Object.assign(at, view.size())));
  });
  canvas.addEventListener("mousemove", (event) => {
    const at = pixelsAt(event);
    if (dragFrom && event.buttons !== 0) {
      const pan = event.shiftKey || (event.buttons & 4) !== 0;
      view.ask({gesture: pan ? "pan" : "orbit", x: at.x - dragFrom.x, y: at.y - dragFrom.y});
      dragFrom = at;
      dragged = dragged || Math.hypot(at.x - pressedAt.x, at.y - pressedAt.y) > levelClickSlop;
    } else {
      view.ask(Object.assign({gesture: "point"}, at));
    }
  });
  canvas.addEventListener("mouseleave", () => view.ask({gesture: "leave"}));
  canvas.addEventListener("wheel", (event) => {
    event.preventDefault();
    view.ask(Object.assign({gesture: "wheel", n: event.deltaY < 0 ? 1 : -1}, pixelsAt(event)));
  });
  canvas.addEventListener("dblclick", () => view.ask({gesture: "frame"}));
  canvas.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const walk = levelWalkKeys.indexOf(event.key.toLowerCase());
    if (event.key === "Home") view.ask({gesture: "frame"});
    else if (walk >= 0) view.ask({gesture: "walk", n: walk});
    else return;
    event.preventDefault();
  });
  $("levelModes").addEventListener("change", (event) => {
    view.ask({mode: Number(event.target.value)});
  });
  new ResizeObserver(() => {
    if (!panel.hidden) view.ask();
  }).observe(canvas);
  $("levelClose").addEventListener("click", () => {
    panel.hidden = true;
    commands.enqueue(() => calls.ask("levelClose"));
    $("mnuView").focus();
  });

  return {
    // The view opened (View > Level 3D...) or changed (another tag, a link): drawn again.
    show(shown) {
      panel.hidden = false;
      view.ask();
      if (shown.opened) canvas.focus();
    },
    isOpen: () => !panel.hidden,
    // The frame drawn again as it is, and a pixel of it: for the page's tests and the bench.
    draw: () => view.draw(),
    frame: () => view.frame,
    // Nothing waits to be sent or answered.
    idle: () => !view.sending && view.waiting.length === 0,
    pixel: (x, y) => renderer.pixel(x, y),
  };
}

// The UV panel's culprits (the page's material pairs that overlap or bleed), below its
// figures: choosing one highlights both materials on the page and frames them in 3D. The list
// follows the page the UV panel draws.
function makeCulpritList(calls, commands) {
  const list = document.createElement("select");
  Object.assign(list, {id: "uvCulprits", size: 4});
  list.setAttribute("aria-label", "Culprits: the page's material pairs that overlap or bleed");
  $("uvFigures").after(list);
  list.hidden = true;
  // The same pairs again (the page drawn again with a pair chosen) keep the choice.
  async function refresh() {
    if ($("uvPage").dataset.lightmap === undefined) return;
    const reply = await calls.ask("uvCulprits");
    const shown = [...list.options].map((option) => option.text);
    if (shown.join("\0") === reply.culprits.join("\0")) return;
    list.replaceChildren(...reply.culprits.map((text) => new Option(text)));
    list.hidden = reply.culprits.length === 0;
  }
  new MutationObserver(refresh).observe($("uvPage"), {attributeFilter: ["data-lightmap"]});
  list.addEventListener("change", () => commands.enqueue(
      () => calls.ask("uvCulprit", {index: list.selectedIndex})));
  return {refresh: refresh};
}
