// The canvas as the monitor: each picture the PC hands over is put into the
// canvas at its own size, and the canvas is shown at 4:3, as large as the
// page (or its frame) allows, in a whole multiple of mode 13h's 320 pixels
// where one fills most of the room. Both modes fill the same box, as on a
// monitor. Mode 13h's pixels stay sharp; text mode's 720 columns are sharp
// too where the box is a multiple of them, and smoothed where it is not, as
// an analogue monitor would show them.
'use strict';

(() => {
  const canvas = document.getElementById('monitor');
  const context = canvas.getContext('2d', { alpha: false });
  const screen = document.getElementById('screen');
  const header = document.querySelector('header');
  const below = document.getElementById('below');
  let image = null;

  const graphicsWidth = 320;
  const wholeMultipleShare = 0.8;

  // In full screen the screen has the whole display; on the page it shares
  // the height with the heading and the lines below. A narrow portrait
  // screen, a phone's, gives it the full width.
  function fit() {
    const fullScreen = document.fullscreenElement === screen;
    const roomWidth = fullScreen ? screen.clientWidth : document.documentElement.clientWidth;
    const roomHeight = fullScreen ? screen.clientHeight
      : document.documentElement.clientHeight - header.offsetHeight - below.offsetHeight;
    const portrait = !fullScreen && roomWidth < document.documentElement.clientHeight;
    const roomShown = Math.floor(portrait ? roomWidth : Math.min(roomWidth, roomHeight * 4 / 3));
    // A whole multiple where it fills most of the room; otherwise all of it.
    const wholeShown = Math.floor(roomShown / graphicsWidth) * graphicsWidth;
    const shownWidth = !portrait && wholeShown >= roomShown * wholeMultipleShare ? wholeShown : roomShown;
    const sharp = canvas.width === graphicsWidth || shownWidth % canvas.width === 0;
    canvas.style.imageRendering = sharp ? 'pixelated' : 'auto';
    canvas.style.width = shownWidth + 'px';
    canvas.style.height = Math.floor(shownWidth * 3 / 4) + 'px';
  }
  IntroPage.fitScreen = fit;

  // When the first picture, and the first of the show, reached the canvas:
  // the page's time to its first frame.
  IntroPage.firstPictureAt = null;
  IntroPage.firstShowPictureAt = null;

  IntroPage.showPicture = (rgba, width, height) => {
    const now = performance.now();
    if (IntroPage.firstPictureAt === null) IntroPage.firstPictureAt = now;
    if (IntroPage.firstShowPictureAt === null && width === graphicsWidth) IntroPage.firstShowPictureAt = now;
    if (canvas.width !== width || canvas.height !== height || image === null) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      fit();
    }
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
  };

  // The PC paints on the page's animation frames, the latest finished frame
  // each time, whatever the screen's own rate.
  // The program, waiting smooth for the clock that moves at animation
  // frames, goes on right after the frame's painting.
  let afterPaint = [];
  IntroPage.afterNextPaint = resolve => afterPaint.push(resolve);

  IntroPage.startPainting = () => {
    const paint = now => {
      Module._webPaint(now);
      const waiting = afterPaint;
      afterPaint = [];
      waiting.forEach(resolve => resolve());
      requestAnimationFrame(paint);
    };
    requestAnimationFrame(paint);
  };

  window.addEventListener('resize', fit);
  // The lines around the screen change as the show goes: it fits itself to
  // the room they leave.
  new ResizeObserver(fit).observe(below);
  new ResizeObserver(fit).observe(header);
  document.addEventListener('fullscreenchange', fit);
  fit();
})();
