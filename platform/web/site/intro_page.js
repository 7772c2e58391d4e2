// The page around the web PC: what the PC hands over (IntroPage, filled in
// by the page_*.js files) and the emscripten module it runs in, whose data
// files are fetched into its file system before the program starts.
'use strict';

const IntroPage = {
  params: new URLSearchParams(location.search),
  dataFiles: ['intro6.dat', 'music', 'CT-VOICE.DRV'],

  // ?keys=... with the escapes of intro-capture's --keys, as the bytes the
  // link spells: each %HH is one byte, as a shell's $'\xHH' is, and a +
  // is a space, as in any query. Null when a % begins no such escape.
  keysAhead() {
    const pair = location.search.slice(1).split('&').find(p => p === 'keys' || p.startsWith('keys='));
    if (pair === undefined) return new Uint8Array(0);
    const text = pair.slice('keys='.length).replace(/\+/g, ' ');
    const bytes = [];
    for (let i = 0; i < text.length; ++i) {
      if (text[i] !== '%') {
        bytes.push(...new TextEncoder().encode(text[i]));
      } else if (/^[0-9A-Fa-f]{2}$/.test(text.substr(i + 1, 2))) {
        bytes.push(parseInt(text.substr(i + 1, 2), 16));
        i += 2;
      } else {
        return null;
      }
    }
    return new Uint8Array(bytes);
  },
  inTestMode() { return this.params.get('test') === '1'; },
  // ?rate=vga, display or a number of Hz; null without one.
  rateParameter() { return this.params.get('rate'); },
  // ?embed: the page inside another site's frame, the screen and its
  // controls only.
  embedded() { return this.params.has('embed'); },

  mirrorText(text) {
    const mirror = document.getElementById('mirror');
    if (mirror.textContent !== text) mirror.textContent = text;
  },

  // The hints give way to the show, and come back at its end.
  showBegan() { document.getElementById('hints').hidden = true; },

  // Pause holds the show: the page says so, and so does its title.
  pauseChanged(paused) {
    document.getElementById('paused').hidden = !paused;
    document.title = paused ? 'VORKELUND (paused)' : 'VORKELUND';
    IntroPage.holdAudio(paused);
  },

  // The page's link asked for something the PC refuses: the line stands
  // below the screen as well as on it, and nothing has started.
  programRefused(line) {
    console.warn(line);
    document.getElementById('refusal').textContent = line;
    this.programStopped(64);
  },

  // A stop with something to say has said it on the screen; its last line
  // stands below the screen too.
  programStopped(exitCode) {
    this.exitCode = exitCode;
    const refusal = document.getElementById('refusal');
    if (exitCode !== 0 && refusal.textContent === '') {
      refusal.textContent = document.getElementById('mirror').textContent.trimEnd().split('\n').pop().trim();
    }
    document.getElementById('ended').textContent =
      exitCode === 0 ? 'The intro ended.' : 'The intro stopped.';
    document.getElementById('exit-code').textContent = 'exit code ' + exitCode;
    document.getElementById('end').hidden = false;
    document.getElementById('hints').hidden = false;
    document.getElementById('paused').hidden = true;
    document.title = 'VORKELUND';
    // The lines below take room of their own: the screen fits itself again.
    window.dispatchEvent(new Event('resize'));
  },
};

if (IntroPage.embedded()) document.body.classList.add('embedded');
document.getElementById('restart').addEventListener('click', () => location.reload());

var Module = {
  // A data file the server does not have is simply not in the PC's
  // folder: the program meets it missing, as it would on a PC. One the
  // server refuses to give is there, but may not be read.
  preRun: [() => {
    Module.addRunDependency('data files');
    const refused = status => status === 401 || status === 403;
    Promise.all(IntroPage.dataFiles.map(name =>
      fetch(name).then(response => {
        if (refused(response.status)) {
          Module.FS.writeFile(name, new Uint8Array(0));
          Module.FS.chmod(name, 0);
          throw new Error(response.status + ' ' + response.statusText);
        }
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then(bytes => Module.FS.writeFile(name, new Uint8Array(bytes)))
        .catch(error => console.warn('intro: no ' + name + ' (' + error.message + ')'))))
      .then(() => Module.removeRunDependency('data files'));
  }],
  onRuntimeInitialized() { IntroPage.startPainting(); },
  print(text) { console.log(text); },
  printErr(text) { console.warn(text); },
};
