// The window's message box: the warning dialog, with the focus back where it was after OK.
"use strict";

// A warning's message: the module sends it made as the windows show it (text, then
// "PATH: reason"); the page's own few name no file and are their text alone.
function warningText(warning) {
  return warning.message !== undefined ? warning.message : warning.text;
}

function makeMessageBox(dialog, text, ok) {
  ok.addEventListener("click", () => dialog.close());
  return {
    show(warning) {
      text.textContent = warningText(warning);
      const before = document.activeElement;
      dialog.addEventListener("close", () => before && before.focus(), {once: true});
      dialog.showModal();
      ok.focus();
    },
  };
}

// Hands the browser a file to save, under this name.
function download(name, bytes, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
