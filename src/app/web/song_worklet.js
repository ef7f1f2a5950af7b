// The song's player on the audio thread. The page sends it the song worker's port; the worker
// sends slices of interleaved 16-bit frames at the song's rate, which it keeps in a ring and
// plays in order, at the context's rate (linearly interpolated when that is not the song's).
// It starts, and starts again after running dry, once half a second is waiting, and never skips:
// a frame not yet rendered is waited for, so the song's time stands still and the picture with it.
// It tells the worker, and the page, how many song frames it has played, and the page the context
// time when the song's first frame played.
"use strict";

const kSongRate = 44100;
const kRingFrames = 8 * kSongRate;  // twice what the worker renders ahead
const kStartFrames = kSongRate / 2;
const kReportQuanta = 4;

class SongPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Int16Array(2 * kRingFrames);
    this.written = 0;  // frames received
    this.read = 0;  // song frames played: a fraction when resampling
    this.step = kSongRate / sampleRate;
    this.waiting = true;
    this.quanta = 0;
    this.worker = null;
    this.stopped = false;
    // The worker's port, then "stop" when the page is done with this node.
    this.port.onmessage = event => {
      if (event.data === "stop") {
        this.stopped = true;
        if (this.worker) this.worker.close();
        return;
      }
      this.worker = event.data;
      this.worker.onmessage = message => this.take(message.data);
    };
  }

  take(slice) {
    let at = (this.written % kRingFrames) * 2;
    for (let i = 0; i < slice.length; ++i) {
      this.ring[at++] = slice[i];
      if (at === this.ring.length) at = 0;
    }
    this.written += slice.length / 2;
  }

  process(inputs, outputs) {
    if (this.stopped) return false;
    const [left, right] = outputs[0];
    const ring = this.ring;
    if (this.waiting && this.written - this.read >= kStartFrames) this.waiting = false;
    let i = 0;
    for (; !this.waiting && i < left.length; ++i) {
      const whole = Math.floor(this.read);
      const fraction = this.read - whole;
      if (whole + (fraction > 0 ? 1 : 0) >= this.written) {
        this.waiting = true;
        break;
      }
      if (this.read === 0) this.port.postMessage({ first: currentTime + i / sampleRate });
      const a = (whole % kRingFrames) * 2;
      const b = ((whole + 1) % kRingFrames) * 2;
      left[i] = (ring[a] + fraction * (ring[b] - ring[a])) / 32768;
      right[i] = (ring[a + 1] + fraction * (ring[b + 1] - ring[a + 1])) / 32768;
      this.read += this.step;
    }
    if (++this.quanta % kReportQuanta === 0) {
      // The song's position as this quantum ends, and how far it can run on from there.
      const ahead = this.waiting ? 0 : this.written - this.read;
      this.port.postMessage({ played: this.read, time: currentTime + left.length / sampleRate, ahead });
      if (this.worker) this.worker.postMessage(Math.floor(this.read));
    }
    return true;
  }
}

registerProcessor("vexlit-song", SongPlayer);
