// The page's keys for the PC: characters and the named keys go to the
// web PC, which turns them into BIOS keys through the shared keyboard
// layout. A click or tap on the canvas is Enter, so that a phone can answer
// the dialogue with its defaults and end the show. The first key or tap
// also lets the page start its audio. F11 and Alt+Enter are the page's own,
// as they are the window's: they go in and out of full screen; Escape in
// full screen only leaves it.
'use strict';

(() => {
  // In the order of the web PC's NamedKey.
  const namedKeys = ['Enter', 'Escape', 'Backspace', 'Tab', 'Home', 'ArrowUp', 'PageUp',
                     'ArrowLeft', 'ArrowRight', 'End', 'ArrowDown', 'PageDown', 'Insert', 'Delete',
                     'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12'];
  const characterKind = 0;
  const namedKind = 1;

  function running() { return typeof Module._webKeyDown === 'function' && Module.calledRun; }

  document.addEventListener('keydown', event => {
    if (event.isComposing || event.metaKey) return;
    IntroPage.startAudio();
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey) ||
        (event.key === 'Escape' && IntroPage.inFullScreen())) {
      event.preventDefault();
      if (!event.repeat) IntroPage.toggleFullScreen();
      return;
    }
    if (!running()) return;
    const shift = event.shiftKey ? 1 : 0;
    const ctrl = event.ctrlKey ? 1 : 0;
    const alt = event.altKey ? 1 : 0;
    let taken = 0;
    if ((event.key === 'Pause' || event.key === 'Cancel') && event.ctrlKey) {
      Module._webCtrlBreak();
      taken = 1;
    } else if (event.key === 'Pause') {
      if (!event.repeat) Module._webPause();
      taken = 1;
    } else if (event.key.length === 1) {
      taken = Module._webKeyDown(characterKind, event.key.charCodeAt(0), shift, ctrl, alt);
    } else {
      const named = namedKeys.indexOf(event.key);
      if (named >= 0) taken = Module._webKeyDown(namedKind, named, shift, ctrl, alt);
    }
    if (taken) event.preventDefault();
  });

  // A tap that starts the sound of a show already playing (a link that
  // answered the dialogue) only lets it be heard; it does not end the show.
  document.getElementById('monitor').addEventListener('pointerdown', event => {
    event.preventDefault();
    const audioStarted = IntroPage.startAudio();
    if (!running() || (audioStarted && Module._webSoundOpen())) return;
    Module._webKeyDown(namedKind, namedKeys.indexOf('Enter'), 0, 0, 0);
  });
})();
