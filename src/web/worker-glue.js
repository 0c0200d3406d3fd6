// The worker's side of the page: messages from page.js become calls into the module, and the
// module's events (Bindings.cpp) go back as messages. One command runs at a time, in order.

const tagFolder = "/tags";
let pageSession = 0;
const waitingCommands = [];
// While a tag is opened again in a fresh worker the page's list already shows it.
let listQuiet = false;

function postToPage(message, transfer) {
  if (listQuiet && (message.event === "namesCleared" || message.event === "namesShown")) return;
  postMessage(message, transfer || []);
}

function replyBytes() {
  const start = _quarvel_reply(pageSession);
  return HEAPU8.slice(start, start + _quarvel_reply_length(pageSession));
}

function replyText() {
  return new TextDecoder().decode(replyBytes());
}

// A name the module's file system can hold in the tags' folder; the user's file names are
// kept as they are wherever they can be, since the messages name the file. A name of dots
// alone names no file (".." is the folder above): such a tag is called "tag", its mesh
// "tag.obj".
function folderName(name) {
  const plain = String(name).replace(/[\/\0]/g, "_");
  return /^\.*$/.test(plain) ? "tag" : plain;
}

function withString(text, use) {
  const length = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(length);
  try {
    stringToUTF8(text, pointer, length);
    return use(pointer);
  } finally {
    _free(pointer);
  }
}

// A file the module saved, its bytes taken from the file system as they are held there
// rather than copied out (a mesh can be hundreds of megabytes), and the file let go.
function takeFile(path) {
  const node = FS.lookupPath(path).node;
  let bytes = node.contents.subarray(0, node.usedBytes);
  if (bytes.byteOffset !== 0 || bytes.length !== bytes.buffer.byteLength) bytes = bytes.slice();
  FS.unlink(path);
  return bytes;
}

// The part of the UV page in view, the picture's pixels it covers and whether they are drawn
// smoothed, and what lies under the pointer.
function viewOfPage() {
  _quarvel_uv_view(pageSession);
  const words = replyText().split(" ");
  const number = (at) => Number(words[at]);
  return {shown: {left: number(0), bottom: number(1), side: number(2)},
          source: {left: number(3), top: number(4), width: number(5), height: number(6)},
          smooth: words[7] === "1", pointer: words.slice(8).join(" ")};
}

const workerCommands = {
  // The file system keeps the page's bytes themselves, not a copy of them.
  open(message) {
    const name = folderName(message.name);
    FS.writeFile(name, new Uint8Array(message.bytes), {canOwn: true});
    listQuiet = message.quietList === true;
    try {
      const opened = withString(name, (path) => _quarvel_open(pageSession, path)) === 1;
      return {opened: opened, nothingToConvert: replyText()};
    } finally {
      listQuiet = false;
      FS.unlink(name);  // the tag's bytes are in memory now
    }
  },
  convert() {
    if (!_quarvel_convert(pageSession)) return {saved: null};
    const path = replyText();
    const bytes = takeFile(path);
    return {saved: path, bytes: bytes.buffer, transfer: [bytes.buffer]};
  },
  names(message) {
    _quarvel_names(pageSession, message.first, message.count);
    const names = replyText().split("\0");
    names.pop();  // after the last name's zero
    return {first: message.first, names: names};
  },
  uvLayout() {
    _quarvel_view_uv_layout(pageSession);
  },
  // A page of the UV view (the one it shows when `lightmap` is -1), with its figures.
  page(message) {
    // A layer toggled first, when asked (-1: none), then the page with the layers it shows.
    const layers = _quarvel_uv_layer(pageSession, message.layer ?? -1, message.shown ? 1 : 0);
    const shown = _quarvel_uv_choose(pageSession, message.lightmap);
    const text = replyText();
    const answer = Object.assign({lightmap: shown, text: text, layers: layers}, viewOfPage());
    const width = _quarvel_uv_width(pageSession);
    const height = _quarvel_uv_height(pageSession);
    if (width === 0) return answer;
    const start = _quarvel_uv_pixels(pageSession);
    const pixels = HEAPU8.slice(start, start + width * height * 4);
    return Object.assign(answer, {width: width, height: height, pixels: pixels.buffer,
                                  transfer: [pixels.buffer]});
  },
  // A gesture over the picture: the part in view and the pointer's text, and the picture when
  // it was drawn again (a chart under the pointer is drawn brighter).
  uvGesture(message) {
    const before = _quarvel_uv_picture_version(pageSession);
    // (No destructuring here: the module's build step minifies this script and loses it.)
    const across = message.across;
    const down = message.down;
    if (message.kind === "point") _quarvel_uv_point(pageSession, across, down);
    if (message.kind === "leave") _quarvel_uv_pointer_left(pageSession);
    if (message.kind === "zoom") _quarvel_uv_zoom(pageSession, across, down, message.notches);
    if (message.kind === "pan") _quarvel_uv_pan(pageSession, across, down);
    if (message.kind === "whole") _quarvel_uv_whole_page(pageSession);
    if (_quarvel_uv_picture_version(pageSession) !== before) {
      return workerCommands.page({lightmap: -1});
    }
    return viewOfPage();
  },
  uvCopy() {
    _quarvel_uv_figures_to_copy(pageSession);
    return {text: replyText()};
  },
  // The message the windows show for a warning of the page's own.
  warningText(message) {
    withString(message.text, (text) => withString(message.path, (path) => withString(
        message.reason, (reason) => _quarvel_warning_text(pageSession, text, path, reason))));
    return {message: replyText()};
  },
  uvClose() {
    _quarvel_uv_close(pageSession);
  },
  // The table as the bytes of the file, so that the page has nothing to encode.
  figures() {
    if (!_quarvel_figures_table(pageSession)) return {failure: replyText()};
    const table = replyBytes();
    _quarvel_figures_name(pageSession);
    return {bytes: table.buffer, name: replyText(), transfer: [table.buffer]};
  },
};

// A command that fails in the script or the module (the browser refusing memory, say) still
// answers, with what went wrong, so that the page is never left waiting. Every answer says
// how much memory the module holds: it never gives any back, so after a large file the page
// starts a fresh worker.
function runCommand(message) {
  let answer;
  try {
    answer = workerCommands[message.command](message) || {};
  } catch (error) {
    answer = {error: String(error && error.message || error)};
  }
  const transfer = answer.transfer;
  delete answer.transfer;
  postToPage(Object.assign({event: "done", id: message.id, heapBytes: HEAPU8.length}, answer),
             transfer);
}

Module.onRuntimeInitialized = () => {
  FS.mkdir(tagFolder);
  FS.chdir(tagFolder);
  pageSession = _quarvel_page_new();
  postToPage({event: "ready"});
  waitingCommands.splice(0).forEach(runCommand);
};

self.onmessage = (event) => {
  if (pageSession) {
    runCommand(event.data);
  } else {
    waitingCommands.push(event.data);
  }
};
