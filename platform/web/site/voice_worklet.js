// The audio worklet: plays the web PC's stream of sound, sample for sample
// at the context's rate. It starts once a little of the stream has arrived,
// so that the page's uneven turns do not leave it empty; when it runs dry it
// plays silence and gathers that much again. It never holds more than half
// a second, dropping the oldest sound, so that the sound stays with the
// picture.
'use strict';

const startSamples = 2048;
const mostSamples = 22050;

class VoiceStream extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.queued = 0;
    this.playing = false;
    // The test hook's recording of what was played.
    this.record = null;
    this.port.onmessage = event => {
      const data = event.data;
      if (data.samples) {
        this.chunks.push(data);
        this.queued += data.samples.length;
        // The oldest chunk goes while the rest are more than enough.
        while (this.queued - (this.chunks[0].samples.length - this.offset) > mostSamples) {
          this.queued -= this.chunks[0].samples.length - this.offset;
          this.chunks.shift();
          this.offset = 0;
        }
      } else if (data.record) {
        this.record = { wanted: data.record, samples: new Int16Array(data.record),
                        indices: new Float64Array(data.record), count: 0, started: false };
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.playing && this.queued >= startSamples) this.playing = true;
    for (let i = 0; i < out.length; ++i) {
      let sample = 0;
      let index = -1;
      if (this.playing && this.queued > 0) {
        const chunk = this.chunks[0];
        sample = chunk.samples[this.offset];
        index = chunk.firstIndex + this.offset;
        ++this.offset;
        --this.queued;
        if (this.offset === chunk.samples.length) {
          this.chunks.shift();
          this.offset = 0;
        }
      } else {
        this.playing = false;
      }
      out[i] = sample / 32768;
      this.keep(sample, index);
    }
    return true;
  }

  // The recording starts with the first sample of the stream played; each
  // sample keeps its place in the stream, -1 for the silence of running dry.
  keep(sample, index) {
    const record = this.record;
    if (record === null) return;
    if (!record.started) {
      if (index < 0) return;
      record.started = true;
    }
    record.samples[record.count] = sample;
    record.indices[record.count] = index;
    if (++record.count === record.wanted) {
      this.port.postMessage({ recording: true, samples: record.samples, indices: record.indices });
      this.record = null;
    }
  }
}

registerProcessor('voice-stream', VoiceStream);
