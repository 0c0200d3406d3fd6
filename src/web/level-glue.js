// The worker's side of the 3D view (after worker-glue.js): its commands join workerCommands.
// The page draws the shared view model's own buffers; they cross as copies only when their
// versions change. The UV view's pointer and page changes are passed on to the links.

let levelSession = 0;
const levelGestures = {orbit: 0, pan: 1, wheel: 2, frame: 3, walk: 4, point: 5, leave: 6};

function level() {
  if (!levelSession) levelSession = _quarvel_level_new(_quarvel_page_session(pageSession));
  return levelSession;
}

function levelReplyFields() {
  const start = _quarvel_level_reply(level());
  const bytes = HEAPU8.slice(start, start + _quarvel_level_reply_length(level()));
  const fields = new TextDecoder().decode(bytes).split("\0");
  fields.pop();  // after the last field's zero
  return fields;
}

// The frame to draw; the buffers too when the page holds other versions than these.
function levelFrame(message) {
  _quarvel_level_state(level());
  const fields = levelReplyFields();
  const numbers = fields[0].trim().split(" ").map(Number);
  const frame = {
    matrix: numbers.slice(0, 16), towardsEye: numbers.slice(16, 19),
    highlight: numbers.slice(19, 22), checker: numbers[22] === 1, checkerSize: numbers[23],
    meshVersion: numbers[24], coloursVersion: numbers[25], mode: numbers[26],
    triangles: numbers[27], title: fields[1], text: fields[2], pointer: fields[3],
    modeText: fields[4], legend: fields.slice(5).map((entry) => ({
      colour: entry.slice(0, 7), text: entry.slice(8)})),
  };
  const transfer = [];
  const buffer = (which) => {
    const start = _quarvel_level_buffer(level(), which);
    const copy = HEAPU8.slice(start, start + _quarvel_level_buffer_bytes(level(), which)).buffer;
    transfer.push(copy);
    return copy;
  };
  if (frame.triangles > 0 && message.meshVersion !== frame.meshVersion) {
    frame.mesh = {positions: buffer(0), normals: buffer(1), uvs: buffer(2), materials: buffer(3),
                  charts: buffer(4)};
  }
  if (frame.triangles > 0 && message.coloursVersion !== frame.coloursVersion) {
    frame.colours = buffer(5);
  }
  frame.transfer = transfer;
  return frame;
}

function culpritTexts() {
  _quarvel_uv_culprits(level());
  return levelReplyFields();
}

Object.assign(workerCommands, {
  levelOpen() {
    _quarvel_level_open(level());
  },
  levelClose() {
    _quarvel_level_close(level());
  },
  // A gesture (or none), then the frame; `width` and `height` are the canvas's pixels.
  levelFrame(message) {
    _quarvel_level_resize(level(), message.width, message.height);
    if (message.mode !== undefined) _quarvel_level_mode(level(), message.mode);
    if (message.gesture !== undefined) {
      _quarvel_level_gesture(level(), levelGestures[message.gesture], message.x || 0,
                             message.y || 0, message.n || 0);
    }
    return levelFrame(message);
  },
  levelClick(message) {
    _quarvel_level_resize(level(), message.width, message.height);
    return {picked: _quarvel_level_click(level(), message.x, message.y) === 1};
  },
  uvCulprits() {
    return {culprits: culpritTexts()};
  },
  uvCulprit(message) {
    _quarvel_uv_choose_culprit(level(), message.index);
  },
});

// The UV view's pointer moves the 3D highlight along.
const uvGestureAlone = workerCommands.uvGesture;
workerCommands.uvGesture = (message) => {
  const answer = uvGestureAlone(message);
  if (message.kind === "point" || message.kind === "leave") {
    _quarvel_level_uv_pointer_moved(level());
  }
  return answer;
};
