// The window's layout: the places, sizes, texts and font of its controls from the design
// table, their colours from the front-end table (both in design.js), which both desktop
// windows read too.
"use strict";

const $ = (id) => document.getElementById(id);

function layOut(design, frontEnd) {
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
  for (const look of frontEnd.looks) {
    const style = $(look.name).style;
    if (look.text !== null) style.color = look.text;
    if (look.background !== null) style.background = look.background;
    if (look.text !== null) style.setProperty("--look-text", look.text);
    if (look.background !== null) style.setProperty("--look-background", look.background);
  }
  fitFont(design.font, frontEnd.looks);
}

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

// The largest size of the design's range at which every text that must fit fits its control.
function fitFont(font, looks) {
  const texts = looks.filter((look) => look.textMustFit).map((look) => $(look.name));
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

// The bar of "Convert!": its steps come from the worker, already paced.
function makeProgressBar(bar) {
  let maximum = 100;
  let value = 0;
  const draw = () => {
    bar.setAttribute("aria-valuemax", String(maximum));
    bar.setAttribute("aria-valuenow", String(Math.min(value, maximum)));
    const part = maximum > 0 ? Math.min(1, value / maximum) : 0;
    bar.firstElementChild.style.width = part * 100 + "%";
  };
  draw();
  return {
    setMaximum(count) {
      maximum = count;
      draw();
    },
    setValue(step) {
      value = step;
      draw();
    },
  };
}
