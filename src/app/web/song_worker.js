// The song's renderer, run in a worker of the page: the page makes it from this text followed
// by the module's, so it has an instance of the module of its own, and no memory is shared.
//   {play: port}  renders the song from its beginning into the port (the audio worklet's):
//                 slices of interleaved 16-bit samples, kept at most kAheadFrames ahead of
//                 what the worklet says it has played (a number of frames, sent back on the port);
//   {check: true} renders the whole song once as fast as it can, each slice posted to the page,
//                 then {done: frames}.
"use strict";

const kSliceFrames = 2048;
// Four seconds: the worker may be held up while the page draws on a slow machine.
const kAheadFrames = 4 * 44100;

let ready = null;
const whenReady = new Promise(resolve => { ready = resolve; });
var Module = { onRuntimeInitialized() { ready(); } };

function nextSlice(frames) {
  const at = Module._songRenderNext(frames) >> 1;
  return HEAP16.slice(at, at + 2 * frames);
}

let output = null;
let rendered = 0;
let played = 0;

function fill() {
  while (rendered - played < kAheadFrames) {
    const slice = nextSlice(kSliceFrames);
    output.postMessage(slice, [slice.buffer]);
    rendered += kSliceFrames;
  }
}

onmessage = async event => {
  await whenReady;
  if (event.data.play) {
    if (output) output.close();
    output = event.data.play;
    Module._songRenderStart();
    rendered = 0;
    played = 0;
    output.onmessage = message => {
      played = message.data;
      fill();
    };
    fill();
  } else if (event.data.check) {
    const frames = Module._songRenderStart();
    for (let done = 0; done < frames; done += kSliceFrames) {
      const slice = nextSlice(Math.min(kSliceFrames, frames - done));
      postMessage(slice, [slice.buffer]);
    }
    postMessage({ done: frames });
  }
};
