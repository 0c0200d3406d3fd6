// The window in the page: lays the controls out from the design and front-end tables
// (design.js), starts the worker (worker.js) and joins the page's parts. The worker runs the
// same commands as the desktop windows, so the texts, names and files are theirs. Each part is
// a script of its own, loaded before this one: layout.js, worker-calls.js, material-list.js,
// messages.js, commands.js, menus.js, uv-view.js, level-gl.js and level-view.js; a new view is one more such part, joined
// here.
"use strict";

layOut(quarvelDesign, quarvelFrontEnd);

const messageBox = makeMessageBox($("warningDialog"), $("warningText"), $("warningOk"));
const progressBar = makeProgressBar($("ProgressBar1"));
// The parts below are made after the worker, whose events they take.
let parts = null;
const calls = makeWorkerCalls((message) => {
  switch (message.event) {
    case "ready":
      document.body.dataset.ready = "true";
      break;
    case "failed":
      messageBox.show(message);
      break;
    case "namesCleared":
      parts.list.show(0);
      break;
    case "namesShown":
      parts.list.show(message.count);
      break;
    case "progressMaximum":
      progressBar.setMaximum(message.value);
      break;
    case "progressValue":
      progressBar.setValue(message.value);
      break;
    case "warning":
      parts.commands.warn(message);
      break;
    case "uvLayoutShown":
      parts.uv.show(message);
      break;
    case "level3dShown":
      parts.level.show(message);
      break;
  }
});

parts = {list: makeMaterialList($("List1"), calls.ask)};
parts.commands = makeCommands(calls, {
  messages: messageBox,
  list: parts.list,
  results: $("results"),
  convertButton: $("Command1"),
  uvViewOpen: () => parts.uv.isOpen() || parts.level.isOpen(),
});
parts.uv = makeUvView(calls, parts.commands, messageBox);
parts.level = makeLevelView(calls, parts.commands);
parts.culprits = makeCulpritList(calls, parts.commands);

makeMenus($("menuBar"), quarvelFrontEnd.menus, {
  mnuFileOpen: () => $("dlgOpen").click(),
  mnuViewUvLayout: () => parts.commands.enqueue(() => calls.ask("uvLayout")),
  mnuViewLevel3d: () => parts.commands.enqueue(() => calls.ask("levelOpen")),
});
$("dlgOpen").accept = quarvelFrontEnd.tagSuffix;
$("dlgOpen").addEventListener("change", (event) => {
  parts.commands.openFiles(event.target.files);
  event.target.value = "";
});
