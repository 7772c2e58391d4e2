// The test hook, present only with ?test=1: the program starts held, and a
// test runs the emulated clock by hand to a frame, or lets it run freely.
'use strict';

if (IntroPage.inTestMode()) {
  let frameWaiting = null;
  IntroPage.testFrame = (indices, colours) => { frameWaiting = { indices, colours }; };

  window.introTest = {
    ready: () => Module.calledRun === true,
    // Runs to frame N (0: the show's start) and holds the program there.
    runToFrame(frame) { Module._webTestRunToFrame(frame); },
    runFreely() { Module._webTestRunFreely(); },
    // The frame the program is held at after runToFrame, or -1.
    frameHeldAt: () => Module._webTestFrameHeldAt(),
    framePasses: () => Module._webTestFramePasses(),
    showStarted: () => Module._webTestShowStarted() === 1,
    refreshes: () => Module._webTestRefreshes(),
    refreshesWithTwoPasses: () => Module._webTestRefreshesWithTwoPasses(),
    refreshesWithoutPass: () => Module._webTestRefreshesWithoutPass(),
    // The animation frames in graphics mode that painted no new refresh,
    // the next one, or skipped some: [none, one, more].
    paintSteps: () => [0, 1, 2].map(step => Module._webTestPaintsThatStepped(step)),
    // The frame buffer's first 64,000 bytes and the colour table (768
    // bytes, 6-bit components), as they stand, as arrays of numbers.
    frame() {
      Module._webTestSendFrame();
      return { indices: Array.from(frameWaiting.indices), colours: Array.from(frameWaiting.colours) };
    },
    mirror: () => document.getElementById('mirror').textContent,
    exitCode: () => IntroPage.exitCode,
    audioState: () => IntroPage.audioState(),
    // What the worklet plays next, count samples from the next one of the
    // stream, each with its place in the stream (-1: silence, run dry).
    recordAudio: count => IntroPage.recordAudio(count)
      .then(data => ({ samples: Array.from(data.samples), indices: Array.from(data.indices) })),
  };
}
