// The window's layout: the places, sizes, texts, colours and font of its controls, from the
// design table (design.js) that both desktop windows read too.
"use strict";

const $ = (id) => document.getElementById(id);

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
  const colours = design.colours;
  $("Frame1").style.background = colours.panelBlack;
  for (const id of ["Label1", "Check1", "Check2"]) {
    $(id).style.color = colours.lightBlue;
    $(id).style.background = colours.panelBlack;
  }
  $("List1").style.background = colours.listNavy;
  $("List1").style.color = colours.listWhite;
  // The selected row takes the list's colours the other way round (page.css).
  $("List1").style.setProperty("--list-navy", colours.listNavy);
  $("List1").style.setProperty("--list-white", colours.listWhite);
  $("Command1").style.background = colours.buttonGrey;
  fitFont(design.font);
}

// The largest size of the design's range at which every text fits its control.
function fitFont(font) {
  const texts = ["Label1", "Check1", "Check2", "Command1"].map($);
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
