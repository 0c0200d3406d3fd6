// The UV layout view: the page chooser, the layers, the picture with its zoom and pan, the
// pointer's text and the figures, as the windows' UV layout window shows them. The worker's
// UV page model holds the state; this draws what it answers.
"use strict";

// `commands`: the page's queue (enqueue) and message box; `calls`: the worker.
function makeUvView(calls, commands, messages) {
  const panel = $("uvLayout");
  const chooser = $("uvLightmap");
  const canvas = $("uvPage");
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
  // The chooser's name is the group's prefix; its underscore is shown, not read.
  const prefix = quarvelFrontEnd.lightmapPrefix;
  document.querySelector("label[for='uvLightmap']").textContent = prefix.replace(/_$/, "");
  const view = {
    pages: 0,
    shown: -1,    // the page asked for last
    current: -1,  // the page the view shows
    picture: null,
    shownPart: null,  // the worker's view of the page: shown part, source pixels, smoothing
    gesturing: false,
    nextGesture: null,

    // The view opens, or follows another tag: the page it shows is asked for. Only the menu's
    // command takes the focus to the chooser; a tag opened while the view is open does not.
    show(shown) {
      this.pages = shown.pages;
      panel.hidden = false;
      $("uvTitle").textContent = shown.title;
      chooser.max = String(Math.max(0, shown.pages - 1));
      chooser.disabled = shown.pages === 0;
      $("uvOf").textContent = shown.range;
      this.draw(-1);
      if (shown.opened) chooser.focus();
    },
    // Shows page `lightmap` (-1: the one the view shows), after toggling a layer when given.
    async draw(lightmap, toggle = {layer: -1, shown: false}) {
      this.shown = lightmap;
      const reply = await commands.enqueue(() => calls.ask(
          "page", {lightmap: lightmap, layer: toggle.layer, shown: toggle.shown}));
      if (this.shown !== lightmap || !reply) return;
      for (const box of $("uvLayers").querySelectorAll("input")) {
        box.checked = (reply.layers & (1 << Number(box.dataset.layer))) !== 0;
      }
      delete canvas.dataset.lightmap;
      this.current = reply.lightmap;
      this.showChosen();
      this.picture = null;
      if (reply.width === undefined) {
        canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
        canvas.setAttribute("aria-label", "No page");
      } else {
        this.keepPicture(reply);
        canvas.setAttribute("aria-label", prefix + reply.lightmap + " laid out on its page");
        canvas.dataset.lightmap = String(reply.lightmap);
      }
      this.shownPart = reply;
      $("uvPointer").textContent = reply.pointer;
      this.render();
      this.figures(reply.text);
    },
    // The chooser says the page drawn, whatever was typed into it.
    showChosen() {
      chooser.value = this.current >= 0 ? String(this.current) : "";
    },
    keepPicture(reply) {
      this.picture = document.createElement("canvas");
      this.picture.width = reply.width;
      this.picture.height = reply.height;
      this.picture.getContext("2d").putImageData(
          new ImageData(new Uint8ClampedArray(reply.pixels), reply.width, reply.height), 0, 0);
    },
    // The part of the page in view, as the windows draw it: the worker says which pixels of
    // the picture it covers and whether they are smoothed.
    // It is drawn at the size it is shown in device pixels, so that a picture shrunk to a
    // phone's screen keeps its thin lines.
    render() {
      if (!this.picture) return;
      const shownSide = Math.round(canvas.getBoundingClientRect().width * devicePixelRatio);
      const side = shownSide > 0 ? shownSide : this.picture.width;
      if (canvas.width !== side) canvas.width = canvas.height = side;
      const view = this.shownPart;
      const context = canvas.getContext("2d");
      context.clearRect(0, 0, side, side);
      context.imageSmoothingEnabled = view.smooth;
      context.imageSmoothingQuality = "high";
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
      calls.ask("uvGesture", fields).then((reply) => {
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

  // The pointer names what lies under it; the wheel zooms at the pointer, a drag pans, a
  // double click shows the whole page; with the keyboard, + and - zoom at the centre, the
  // arrows pan and 0 shows the whole page. Points are fractions of the picture as shown,
  // whatever its size on the screen.
  const pointerAt = (event) => {
    const box = canvas.getBoundingClientRect();
    return {across: (event.clientX - box.left) / box.width,
            down: (event.clientY - box.top) / box.height};
  };
  let dragFrom = null;
  canvas.addEventListener("mousedown", (event) => dragFrom = pointerAt(event));
  document.addEventListener("mouseup", () => dragFrom = null);
  canvas.addEventListener("mousemove", (event) => {
    const at = pointerAt(event);
    if (dragFrom && event.buttons === 1) {
      view.gesture({kind: "pan", across: at.across - dragFrom.across,
                    down: at.down - dragFrom.down});
      dragFrom = at;
    } else {
      view.gesture(Object.assign({kind: "point"}, at));
    }
  });
  canvas.addEventListener("mouseleave", () => view.gesture({kind: "leave"}));
  canvas.addEventListener("wheel", (event) => {
    event.preventDefault();
    view.gesture(Object.assign({kind: "zoom", notches: event.deltaY < 0 ? 1 : -1},
                               pointerAt(event)));
  });
  canvas.addEventListener("dblclick", () => view.gesture({kind: "whole"}));
  canvas.addEventListener("keydown", (event) => {
    const pans = {ArrowLeft: [0.1, 0], ArrowRight: [-0.1, 0], ArrowUp: [0, 0.1],
                  ArrowDown: [0, -0.1]};
    if (event.key === "+" || event.key === "=" || event.key === "-") {
      view.gesture({kind: "zoom", across: 0.5, down: 0.5, notches: event.key === "-" ? -1 : 1});
    } else if (event.key === "0") {
      view.gesture({kind: "whole"});
    } else if (event.key in pans) {
      view.gesture({kind: "pan", across: pans[event.key][0], down: pans[event.key][1]});
    } else {
      return;
    }
    event.preventDefault();
  });

  new ResizeObserver(() => view.render()).observe(canvas);

  $("uvLayers").addEventListener("change", (event) => {
    const box = event.target;
    view.draw(view.current, {layer: Number(box.dataset.layer), shown: box.checked});
  });
  // A number outside the tag's pages shows the nearest page there is; anything else that is
  // no number leaves the page shown.
  chooser.addEventListener("change", () => {
    const typed = Math.trunc(Number(chooser.value));
    if (chooser.value.trim() === "" || !Number.isFinite(typed) || view.pages === 0) {
      view.showChosen();
      return;
    }
    view.draw(Math.max(0, Math.min(view.pages - 1, typed)));
  });
  // The page's name and figures, as the windows copy them.
  $("uvCopy").addEventListener("click", () => commands.enqueue(async () => {
    const reply = await calls.ask("uvCopy");
    if (reply.text === "") return;
    try {
      await navigator.clipboard.writeText(reply.text);
    } catch (error) {
      messages.show({text: "Cannot copy the figures: " + error.message});
    }
  }));
  // The figures of every page, as quarvel-convert --stats prints them for the tag.
  $("uvDownload").addEventListener("click", () => commands.enqueue(async () => {
    const reply = await calls.ask("figures");
    if (reply.failure !== undefined) {
      messages.show({text: "Cannot check the UV layouts of the tag: " + reply.failure});
      return;
    }
    download(reply.name, reply.bytes, "text/tab-separated-values");
  }));
  $("uvClose").addEventListener("click", () => {
    panel.hidden = true;
    commands.enqueue(() => calls.ask("uvClose"));
    $("mnuView").focus();
  });

  return {
    show: (shown) => view.show(shown),
    isOpen: () => !panel.hidden,
  };
}
