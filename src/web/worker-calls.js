// The worker that runs the module (worker.js's quarvelWorker), and the page's calls into it.
// Each command is answered once; what the module sends of its own accord (names shown, the
// bar's steps, warnings, the UV view) goes to `onEvent`.
"use strict";

function makeWorkerCalls(onEvent) {
  const source = URL.createObjectURL(
      new Blob(["(" + quarvelWorker.toString() + ")()"], {type: "text/javascript"}));
  let worker = null;
  let replies = new Map();
  let nextId = 1;
  let heapBytes = 0;

  function start() {
    const started = new Worker(source);
    const waiting = new Map();
    // A worker that cannot start (a browser without WebAssembly, say) is said so at once.
    started.onerror = (event) => {
      event.preventDefault();
      onEvent({event: "failed",
               text: "The converter cannot run in this browser: " + event.message});
    };
    started.onmessage = (event) => {
      const message = event.data;
      if (message.event !== "done") {
        onEvent(message);
        return;
      }
      heapBytes = message.heapBytes;
      waiting.get(message.id)(message);
      waiting.delete(message.id);
    };
    worker = started;
    replies = waiting;
  }

  start();
  return {
    // The worker's answer; a command that failed there rejects with what went wrong.
    ask(command, fields, transfer) {
      const id = nextId++;
      return new Promise((resolve, reject) => {
        replies.set(id, (reply) => reply.error === undefined ? resolve(reply)
                                                              : reject(new Error(reply.error)));
        worker.postMessage(Object.assign({command: command, id: id}, fields), transfer || []);
      });
    },
    // The module's memory after the last answer: it grows as a large file needs it and is
    // never given back while the worker lives.
    heapBytes: () => heapBytes,
    // A fresh worker in place of this one, its memory let go; the calls still waiting on the
    // old one are never answered.
    replace() {
      worker.terminate();
      heapBytes = 0;
      start();
    },
  };
}
