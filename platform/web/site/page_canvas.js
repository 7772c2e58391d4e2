// The canvas as the monitor: each picture the PC hands over is put into the
// canvas at its own size, and the canvas is shown at 4:3 with sharp pixels,
// as large as the page (or its frame) allows, in whole multiples of the
// picture's width where they fit.
'use strict';

(() => {
  const canvas = document.getElementById('monitor');
  const context = canvas.getContext('2d', { alpha: false });
  const endLine = document.getElementById('end');
  let image = null;

  function fit() {
    const width = canvas.width;
    const roomWidth = document.documentElement.clientWidth;
    const roomHeight = document.documentElement.clientHeight - endLine.offsetHeight;
    let shownWidth = Math.min(roomWidth, roomHeight * 4 / 3);
    if (shownWidth >= width) shownWidth = Math.floor(shownWidth / width) * width;
    canvas.style.width = Math.floor(shownWidth) + 'px';
    canvas.style.height = Math.floor(shownWidth * 3 / 4) + 'px';
  }

  // When the first picture, and the first of the show, reached the canvas:
  // the page's time to its first frame.
  IntroPage.firstPictureAt = null;
  IntroPage.firstShowPictureAt = null;

  IntroPage.showPicture = (rgba, width, height) => {
    const now = performance.now();
    if (IntroPage.firstPictureAt === null) IntroPage.firstPictureAt = now;
    if (IntroPage.firstShowPictureAt === null && width === 320) IntroPage.firstShowPictureAt = now;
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
  IntroPage.startPainting = () => {
    const paint = now => {
      Module._webPaint(now);
      requestAnimationFrame(paint);
    };
    requestAnimationFrame(paint);
  };

  window.addEventListener('resize', fit);
  fit();
})();
