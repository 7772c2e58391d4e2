// The page's sound: an AudioWorklet that plays the stream the web PC's voice
// output renders in emulated time. Browsers start audio only after a gesture,
// so the context starts on the viewer's first key or tap; what the PC
// renders before then is not heard.
'use strict';

(() => {
  const rateHz = 44100;
  let context = null;
  let node = null;

  // Gives true when this call created the context.
  IntroPage.startAudio = () => {
    if (context !== null) {
      if (context.state === 'suspended') context.resume();
      return false;
    }
    context = new AudioContext({ sampleRate: rateHz, latencyHint: 'interactive' });
    context.audioWorklet.addModule('voice_worklet.js').then(() => {
      node = new AudioWorkletNode(context, 'voice-stream', { numberOfInputs: 0, outputChannelCount: [1] });
      node.port.onmessage = event => IntroPage.audioMessage(event.data);
      node.connect(context.destination);
    }).catch(error => console.error('intro: no audio worklet: ' + error.message));
    return true;
  };

  // The Pause key holds the sound where it stands, the worklet's samples
  // and all; it plays on from there after the pause.
  let heldByPause = false;
  IntroPage.holdAudio = held => {
    if (context === null) return;
    if (held) {
      heldByPause = true;
      context.suspend();
    } else {
      context.resume().then(() => { heldByPause = false; });
    }
  };

  IntroPage.audioState = () => context === null ? 'none' : context.state;

  IntroPage.soundSamples = (samples, firstIndex) => {
    if (node !== null && (context.state === 'running' || heldByPause)) {
      node.port.postMessage({ samples, firstIndex }, [samples.buffer]);
    }
  };

  // The worklet's recording of what it played, for the test hook.
  const waiting = [];
  IntroPage.audioMessage = data => {
    if (data.recording && waiting.length > 0) waiting.shift()(data);
  };
  IntroPage.recordAudio = samples => new Promise(resolve => {
    waiting.push(resolve);
    node.port.postMessage({ record: samples });
  });
})();
