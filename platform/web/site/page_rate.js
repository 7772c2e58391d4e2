// The control below the canvas, a switch that says its state first:
// "Motion: exact (70.086 Hz)", the show at its own rate, some frames shown
// twice or never on a screen at another; or "Motion: smooth, 60 Hz screen,
// 86% speed", one frame every refresh of the screen. Its button offers the
// other. The PC words the state; the switch takes no key from the PC, and
// gives the canvas its focus back.
'use strict';

(() => {
  const button = document.getElementById('rate-switch');
  const line = document.getElementById('rate-line');
  const canvas = document.getElementById('monitor');
  let smooth = false;

  IntroPage.rateLine = (text, isSmooth) => {
    smooth = isSmooth;
    line.textContent = 'Motion: ' + text;
    button.textContent = isSmooth ? 'Make it exact' : 'Make it smooth';
    button.setAttribute('aria-label', isSmooth ? 'Show it exact, at 70.086 Hz' : 'Show it smooth, at the screen\'s rate');
  };

  button.addEventListener('click', () => {
    if (typeof Module._webChooseSmooth === 'function') Module._webChooseSmooth(smooth ? 0 : 1);
    canvas.focus();
  });
})();
