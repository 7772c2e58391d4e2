// Full screen: the screen alone on the whole display, at 4:3 with black
// borders, none of the page around it. The button, F11 or Alt+Enter (the
// window's own keys for it) go in; the same keys, Escape (as browsers have
// it) or a small button in the corner, shown for a while after the pointer
// moves, come out. A phone turned sideways then fills its screen.
'use strict';

(() => {
  const screen = document.getElementById('screen');
  const enter = document.getElementById('fullscreen');
  const leave = document.getElementById('leave-fullscreen');
  const canvas = document.getElementById('monitor');
  const leaveShownMilliseconds = 2000;
  let leaveTimer = 0;

  IntroPage.inFullScreen = () => document.fullscreenElement === screen;

  IntroPage.toggleFullScreen = () => {
    if (IntroPage.inFullScreen()) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!document.fullscreenEnabled) return;
    screen.requestFullscreen({ navigationUI: 'hide' })
      .then(() => {
        const orientation = window.screen.orientation;
        if (orientation && orientation.lock) orientation.lock('landscape').catch(() => {});
      })
      .catch(error => console.warn('intro: no full screen (' + error.message + ')'));
  };

  function showLeave() {
    leave.hidden = !IntroPage.inFullScreen();
    clearTimeout(leaveTimer);
    leaveTimer = setTimeout(() => { leave.hidden = true; }, leaveShownMilliseconds);
  }

  document.addEventListener('fullscreenchange', () => {
    leave.hidden = true;
    canvas.focus();
  });
  screen.addEventListener('pointermove', showLeave);
  // Browsers without the Fullscreen API (a phone's in-app view) show no button.
  enter.hidden = !document.fullscreenEnabled;
  for (const button of [enter, leave]) {
    button.addEventListener('click', () => {
      IntroPage.toggleFullScreen();
      canvas.focus();
    });
  }
})();
