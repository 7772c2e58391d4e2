// The page around the web PC: what the PC hands over (IntroPage, filled in
// by the page_*.js files) and the emscripten module it runs in, whose data
// files are fetched into its file system before the program starts.
'use strict';

const IntroPage = {
  params: new URLSearchParams(location.search),
  dataFiles: ['intro6.dat', 'music', 'CT-VOICE.DRV'],

  // ?keys=... with the escapes of intro-capture's --keys.
  keysAhead() { return this.params.get('keys') || ''; },
  inTestMode() { return this.params.get('test') === '1'; },
  // ?rate=vga, display or a number of Hz; null without one.
  rateParameter() { return this.params.get('rate'); },

  mirrorText(text) {
    const mirror = document.getElementById('mirror');
    if (mirror.textContent !== text) mirror.textContent = text;
  },

  // The page's link asked for something the PC refuses: the line stands
  // above the exit code, and nothing has started.
  programRefused(line) {
    console.warn(line);
    document.getElementById('refusal').textContent = line;
    // The line takes room of its own: the canvas fits itself again.
    window.dispatchEvent(new Event('resize'));
    this.programStopped(64);
  },

  programStopped(exitCode) {
    this.exitCode = exitCode;
    document.getElementById('exit-code').textContent = 'Exit code ' + exitCode;
    document.getElementById('end').style.visibility = 'visible';
  },
};

document.getElementById('restart').addEventListener('click', () => location.reload());

var Module = {
  // A data file the server does not have is simply not in the PC's
  // folder: the program meets it missing, as it would on a PC.
  preRun: [() => {
    Module.addRunDependency('data files');
    Promise.all(IntroPage.dataFiles.map(name =>
      fetch(name).then(response => {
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
