// The control below the canvas: exact (the show at its own 70.086 Hz, some
// frames shown twice or never on a screen at another rate) or smooth (one
// frame every refresh of the screen, at the speed that gives). The PC says
// what it is; the switch takes no key from the PC, and gives the canvas its
// focus back.
'use strict';

(() => {
  const button = document.getElementById('rate-switch');
  const line = document.getElementById('rate-line');
  const canvas = document.getElementById('monitor');
  let smooth = false;

  IntroPage.rateLine = (text, isSmooth) => {
    smooth = isSmooth;
    line.textContent = text;
    button.textContent = isSmooth ? 'exact' : 'smooth';
    button.setAttribute('aria-label', isSmooth ? 'Show it exact, at 70.086 Hz' : 'Show it smooth, at the screen\'s rate');
  };

  button.addEventListener('click', () => {
    if (typeof Module._webChooseSmooth === 'function') Module._webChooseSmooth(smooth ? 0 : 1);
    canvas.focus();
  });
})();
