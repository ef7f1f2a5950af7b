// The sound buffer's player on the audio thread: plays the ring round and round from its start,
// straight out of the module's shared memory, and counts the frames played in the counter the
// module reads as its play cursor. Tells the page the audio context's time of the first frame.
"use strict";

class RingPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { memory, ring, frames, counter } = options.processorOptions;
    this.samples = new Int16Array(memory, ring, frames * 2);
    this.counter = new Uint32Array(memory, counter, 1);
    this.frames = frames;
    this.read = 0;
    this.started = false;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; ++i) {
      left[i] = this.samples[2 * this.read] / 32768;
      right[i] = this.samples[2 * this.read + 1] / 32768;
      this.read = this.read + 1 === this.frames ? 0 : this.read + 1;
    }
    if (!this.started) {
      this.started = true;
      this.port.postMessage(currentTime);
    }
    Atomics.add(this.counter, 0, left.length);
    return true;
  }
}

registerProcessor("vexlit-ring", RingPlayer);
