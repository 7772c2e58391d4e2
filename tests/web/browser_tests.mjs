// The intro's page in a real browser: the site served on 127.0.0.1 and
// driven in headless Chromium, checked against intro-capture.
//
//   node browser_tests.mjs SITE_FOLDER CAPTURE_RUN_FOLDER SCREENSHOT_FOLDER
//
// Chromium is the one on PATH (Playwright's own browser is not used).
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

import { animationFrameHz } from './animation_frames.mjs';
import { readIndexedPng, readRgbPng, readWav, runCapture } from './capture_files.mjs';
import { captureFrameHashes, firstSecond, recordShownFrames, shownFrameNumbers } from './shown_frames.mjs';

const [siteFolder, runFolder, screenshotFolder] = process.argv.slice(2).map(p => path.resolve(p));
if (!screenshotFolder) {
  console.error('usage: node browser_tests.mjs SITE_FOLDER CAPTURE_RUN_FOLDER SCREENSHOT_FOLDER');
  process.exit(64);
}
mkdirSync(screenshotFolder, { recursive: true });
const scratch = mkdtempSync(path.join(os.tmpdir(), 'intro-web-'));

const kRefreshHz = 25175000 / (800 * 449);
const kStreamRateHz = 44100;
const kComparedFrames = [0, 1, 300, 2000];

// ---------------------------------------------------------------------------
// The site on 127.0.0.1, as any static server serves it.

const contentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// What each driver folder serves of the site's CT-VOICE.DRV of n bytes.
const driverCuts = {
  'empty-driver/': () => 0,
  'driver-one-byte-short/': n => n - 1,
  'driver-cut-in-half/': n => Math.floor(n / 2),
  'driver-cut-to-40-bytes/': () => 40,
};

function serveSite() {
  const server = createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '');
    // Under /without-music/ and /without-picture/ the site is served as it
    // is, but for that data file (404); under /empty-driver/ CT-VOICE.DRV is
    // empty, and under /driver-*/ it is cut short.
    const lacking = { 'without-music/': 'music', 'without-picture/': 'intro6.dat' };
    const driverCut = Object.keys(driverCuts).find(prefix => name.startsWith(prefix));
    if (driverCut) {
      name = name.slice(driverCut.length);
      if (name === 'CT-VOICE.DRV') {
        const bytes = readFileSync(path.join(siteFolder, name));
        response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
        response.end(bytes.subarray(0, driverCuts[driverCut](bytes.length)));
        return;
      }
    }
    // Under /refused-picture/ the server refuses intro6.dat (403).
    if (name === 'refused-picture/intro6.dat') {
      response.writeHead(403);
      response.end();
      return;
    }
    if (name.startsWith('refused-picture/')) name = name.slice('refused-picture/'.length);
    const folder = Object.keys(lacking).find(prefix => name.startsWith(prefix));
    if (folder) name = name.slice(folder.length);
    const file = path.join(siteFolder, path.normalize(name || 'index.html'));
    if (folder && path.basename(file) === lacking[folder]) {
      response.writeHead(404);
      response.end();
      return;
    }
    try {
      const bytes = readFileSync(file);
      response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumOnPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// ---------------------------------------------------------------------------
// What intro-capture says, the oracle for every check.

function captureScreen(keys, frames) {
  const file = path.join(scratch, `screen-${frames}.txt`);
  const options = ['--screen', file, '--frames', String(frames)];
  if (keys) options.push('--keys', keys);
  runCapture(runFolder, options);
  return readFileSync(file, 'latin1');
}

// The same for keys given as the bytes a printf format spells, which no
// JavaScript string passes on unchanged; intro-capture may end for want
// of a key.
function captureScreenOfBytes(format) {
  const file = path.join(scratch, 'screen-of-bytes.txt');
  try {
    execFileSync('sh', ['-c', `"$0" --keys "$(printf '${format}')" --screen "$1"`,
                        path.join(runFolder, 'intro-capture'), file],
                 { cwd: runFolder, stdio: 'ignore', timeout: 120000 });
  } catch (error) {
    if (typeof error.status !== 'number') throw error;
  }
  return readFileSync(file, 'latin1');
}

// The mirror leaves out the empty lines at the end of the screen.
function asMirror(screen) {
  return screen.replace(/\n+$/, '');
}

// ---------------------------------------------------------------------------
// The page

async function openPage(browser, query, folder = '', beforeLoad = async () => {}) {
  const page = await browser.newPage({ viewport: { width: 960, height: 744 } });
  await beforeLoad(page);
  const problems = [];
  page.on('console', message => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', error => problems.push('page error: ' + error.message));
  await page.goto(`${baseUrl}/${folder}index.html${query}`);
  return { page, problems };
}

async function waitFor(page, predicate, argument, what, timeout = 20000) {
  try {
    await page.waitForFunction(predicate, argument, { timeout, polling: 20 });
  } catch {
    throw new Error('timed out waiting for ' + what);
  }
}

// True when the screen's first text row (16 of its 400 lines) shows
// anything but black: a line stands on the screen.
async function firstTextRowLit(page, name) {
  const file = path.join(screenshotFolder, name);
  await page.locator('#monitor').screenshot({ path: file });
  const shot = readRgbPng(file);
  for (let y = 0; y < Math.floor(shot.height * 16 / 400); ++y) {
    for (let x = 0; x < shot.width; ++x) {
      if (shot.colourAt(x, y).some(c => c > 0)) return true;
    }
  }
  return false;
}

async function screenshot(page, name) {
  await page.locator('#monitor').screenshot({ path: path.join(screenshotFolder, name) });
}

// ---------------------------------------------------------------------------
// Checks

const results = [];
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`FAIL  ${name}\n      ${String(error.stack || error).split('\n').join('\n      ')}`);
  }
}

// Frame N of the hand-run clock is intro-capture's frame N, indices and
// colour table byte for byte.
async function framesMatchCapture(browser, rate = '') {
  const pngFolder = path.join(scratch, 'frames');
  const last = kComparedFrames[kComparedFrames.length - 1];
  runCapture(runFolder, ['--keys', '\\r\\r\\r', '--frames', String(last + 1), '--png', pngFolder,
                         '--snap', kComparedFrames.join(',')]);
  const { page, problems } = await openPage(browser, '?test=1&keys=%5Cr%5Cr%5Cr' + rate);
  await waitFor(page, () => window.introTest && window.introTest.ready(), null, 'the program to load');
  for (const frame of kComparedFrames) {
    await page.evaluate(n => window.introTest.runToFrame(n), frame);
    await waitFor(page, n => window.introTest.frameHeldAt() === n, frame, `frame ${frame}`, 60000);
    const shown = await page.evaluate(() => window.introTest.frame());
    const expected = readIndexedPng(path.join(pngFolder, `frame-${String(frame).padStart(6, '0')}.png`));
    let differentPixels = 0;
    for (let i = 0; i < 64000; ++i) differentPixels += shown.indices[i] !== expected.indices[i] ? 1 : 0;
    // The PNG widens each 6-bit component c to (c << 2) | (c >> 4).
    let differentComponents = 0;
    for (let i = 0; i < 768; ++i) {
      differentComponents += (shown.colours[i] & 0x3F) !== expected.palette[i] >> 2 ? 1 : 0;
    }
    assert.equal(differentPixels, 0, `frame ${frame}: pixels that differ`);
    assert.equal(differentComponents, 0, `frame ${frame}: colour components that differ`);
    console.log(`      frame ${frame}: 0 differences`);
  }
  assert.deepEqual(problems, []);
  await page.close();
}

// The whole run as a viewer has it, on the page's own clock: the dialogue,
// three Enters, the show with its sound, a key, and the farewell.
async function aViewersRun(browser) {
  const dialogue = asMirror(captureScreen('', 1));
  const farewell = asMirror(captureScreen('\\r\\r\\r', 10));
  const wavFile = path.join(scratch, 'music.wav');
  runCapture(runFolder, ['--keys', '\\r\\r\\r', '--frames', '1500', '--wav', wavFile]);
  const wav = readWav(wavFile);

  const { page, problems } = await openPage(browser, '?test=1');
  await waitFor(page, () => window.introTest && window.introTest.ready(), null, 'the program to load');
  await page.evaluate(() => window.introTest.runFreely());

  await check('the dialogue stands in the mirror to the letter', async () => {
    await waitFor(page, text => window.introTest.mirror() === text, dialogue, 'the dialogue', 10000)
      .catch(async error => {
        assert.equal(await page.evaluate(() => window.introTest.mirror()), dialogue);
        throw error;
      });
    await screenshot(page, 'dialogue.png');
  });

  await check('the first key starts the audio, and three Enters start the show', async () => {
    assert.equal(await page.evaluate(() => window.introTest.audioState()), 'none');
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.introTest.audioState() === 'running', null, 'audio to run', 10000);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.introTest.showStarted(), null, 'the show', 10000);
    // The mirror follows at the next animation frame: nothing to read in the show.
    await waitFor(page, () => window.introTest.mirror() === '', null, 'an empty mirror', 2000);
  });

  await check('for 5 s the show makes 70.086 +- 1 frames a second, one pass in every refresh', async () => {
    await page.waitForTimeout(500);
    const before = await page.evaluate(() => ({ at: performance.now(), passes: window.introTest.framePasses() }));
    await page.waitForTimeout(5000);
    const after = await page.evaluate(() => ({
      at: performance.now(), passes: window.introTest.framePasses(),
      two: window.introTest.refreshesWithTwoPasses(), none: window.introTest.refreshesWithoutPass(),
    }));
    const rate = (after.passes - before.passes) / ((after.at - before.at) / 1000);
    console.log(`      ${rate.toFixed(3)} frames a second`);
    assert.ok(Math.abs(rate - kRefreshHz) <= 1, `${rate} frames a second`);
    assert.equal(after.two, 0, 'refreshes with two passes');
    assert.equal(after.none, 0, 'refreshes without a pass');
    await screenshot(page, 'show.png');
  });

  await check("the worklet's 5 s of sound match intro-capture --wav (correlation >= 0.95, every sample)", async () => {
    const recording = await page.evaluate(count => window.introTest.recordAudio(count), 5 * kStreamRateHz);
    // Stream sample j stands for the time j / 44100 s, the recording's
    // sample i for i / its rate; each recorded sample is held. Where the
    // worklet ran dry it played silence in place of the stream's next
    // samples, which the correlation counts against it.
    let sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, n = 0, dry = 0, differing = 0;
    let index = recording.indices[0] - 1;
    recording.samples.forEach((x, k) => {
      index = recording.indices[k] >= 0 ? recording.indices[k] : index + 1;
      dry += recording.indices[k] < 0 ? 1 : 0;
      const i = Math.floor(index * wav.rateHz / kStreamRateHz);
      assert.ok(i < wav.samples.length, 'the recording runs past intro-capture\'s');
      const y = wav.samples[i];
      differing += recording.indices[k] >= 0 && x !== y ? 1 : 0;
      sx += x; sy += y; sxx += x * x; syy += y * y; sxy += x * y; ++n;
    });
    const correlation = (n * sxy - sx * sy) / Math.sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    console.log(`      correlation ${correlation.toFixed(4)} from stream sample ${recording.indices[0]}, ` +
                `${dry} samples of silence where the worklet ran dry`);
    // The stream is intro-capture's recording held onto 44,100 Hz, so every
    // sample the worklet took from it is the recording's own.
    assert.equal(differing, 0, 'samples from the stream that differ from the recording');
    assert.ok(correlation >= 0.95, `correlation ${correlation}`);
  });

  await check('a hidden page holds the show and comes back without a burst of frames', async () => {
    const passes = () => page.evaluate(() => window.introTest.framePasses());
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(100);
    const hiddenFrom = await passes();
    await page.waitForTimeout(1000);
    const hiddenTo = await passes();
    assert.ok(hiddenTo - hiddenFrom <= 1, `${hiddenTo - hiddenFrom} passes while hidden`);
    const shown = await page.evaluate(() => {
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
      return { at: performance.now(), passes: window.introTest.framePasses() };
    });
    await waitFor(page, from => window.introTest.framePasses() >= from + 20, shown.passes,
                  'the show to go on once shown again', 10000);
    const after = await page.evaluate(() => ({ at: performance.now(), passes: window.introTest.framePasses() }));
    // A burst would make up the second it was hidden: 70 passes at once.
    const mostPasses = Math.ceil((after.at - shown.at) / 1000 * kRefreshHz) + 3;
    assert.ok(after.passes - shown.passes <= mostPasses,
              `${after.passes - shown.passes} passes in ${(after.at - shown.at).toFixed(0)} ms after showing again`);
  });

  await check('a key ends the show: the farewell to the letter and exit code 0', async () => {
    await page.keyboard.press('Space');
    await waitFor(page, () => window.introTest.exitCode() !== undefined, null, 'the program to stop', 10000);
    assert.equal(await page.evaluate(() => window.introTest.mirror()), farewell);
    assert.equal(await page.evaluate(() => window.introTest.exitCode()), 0);
    assert.equal(await page.textContent('#exit-code'), 'exit code 0');
    assert.ok(await page.isVisible('#restart'));
    await screenshot(page, 'farewell.png');
  });

  await check('no console error in the whole run', async () => assert.deepEqual(problems, []));
  await page.close();
}

// The other ways a run goes: a phone's taps for every key, a link that
// answers the dialogue, a site that lacks a data file, and Ctrl-C.
async function tapsAndBreak(browser) {
  const farewell = asMirror(captureScreen('\\r\\r\\r', 10));
  const cases = [
    {
      name: 'taps on the canvas answer the dialogue with its defaults, start the audio and end the show',
      run: async page => {
        for (let i = 0; i < 3; ++i) await page.click('#monitor');
        await waitFor(page, () => window.introTest.showStarted(), null, 'the show', 10000);
        assert.equal(await page.evaluate(() => window.introTest.audioState()), 'running');
        await page.click('#monitor');
      },
      exitCode: 0,
      mirror: text => assert.equal(text, farewell),
    },
    {
      name: 'with the answers in the link, the first tap only lets the show be heard; the next ends it',
      query: '?test=1&keys=%5Cr%5Cr%5Cr',
      run: async page => {
        await waitFor(page, () => window.introTest.showStarted(), null, 'the show', 10000);
        await page.click('#monitor');
        await waitFor(page, () => window.introTest.audioState() === 'running', null, 'audio to run', 10000);
        const passes = await page.evaluate(() => window.introTest.framePasses());
        await page.waitForTimeout(300);
        assert.equal(await page.evaluate(() => window.introTest.exitCode()), undefined);
        assert.ok(await page.evaluate(() => window.introTest.framePasses()) > passes, 'the show goes on');
        await page.click('#monitor');
      },
      exitCode: 0,
      mirror: text => assert.equal(text, farewell),
    },
    {
      name: 'a site without its music file: runtime error 002 and exit code 2, as on a PC',
      folder: 'without-music/',
      query: '?test=1&keys=%5Cr%5Cr%5Cr',
      run: async () => {},
      exitCode: 2,
      mirror: text => assert.match(text, /Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\.$/),
      // The browser reports the missing file itself.
      allowedProblems: /404/,
    },
    {
      name: 'a site without its picture file: runtime error 002 from the show\'s start, in the mirror',
      folder: 'without-picture/',
      query: '?test=1&keys=n',
      run: async () => {},
      exitCode: 2,
      mirror: text => assert.match(text, /^Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\.$/),
      allowedProblems: /404/,
      // Drawn into the picture while every colour is black it could not be
      // read: it stands on the text screen, and below it.
      after: async page => {
        assert.ok(await firstTextRowLit(page, 'runtime-error.png'), 'the screen is black');
        assert.match(await page.textContent('#refusal'), /^Runtime error 002 at /);
      },
    },
    {
      name: 'a data file the server refuses (403): runtime error 005, as a file that may not be read',
      folder: 'refused-picture/',
      query: '?test=1&keys=n',
      run: async () => {},
      exitCode: 5,
      mirror: text => assert.match(text, /^Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.$/),
      allowedProblems: /403/,
    },
    {
      name: 'a site whose CT-VOICE.DRV is empty: with sound, "Couldn\'t load CT-VOICE.DRV" and exit code 1',
      folder: 'empty-driver/',
      query: '?test=1&keys=%5Cr%5Cr%5Cr',
      run: async () => {},
      exitCode: 1,
      mirror: text => assert.match(text, /Couldn't load CT-VOICE\.DRV$/),
    },
    ...['driver-one-byte-short/', 'driver-cut-in-half/', 'driver-cut-to-40-bytes/'].map(folder => ({
      name: `a site whose CT-VOICE.DRV is ours ${folder.slice(7, -1).replaceAll('-', ' ')}: with sound, ` +
        '"Couldn\'t load CT-VOICE.DRV" and exit code 1',
      folder,
      query: '?test=1&keys=%5Cr%5Cr%5Cr',
      run: async () => {},
      exitCode: 1,
      mirror: text => assert.match(text, /Couldn't load CT-VOICE\.DRV$/),
    })),
    {
      name: 'Ctrl-C in the show: ^C in the mirror and exit code 255',
      query: '?test=1&keys=n',
      run: async page => {
        await waitFor(page, () => window.introTest.framePasses() > 10, null, 'the show', 10000);
        await page.keyboard.press('Control+C');
      },
      exitCode: 255,
      mirror: text => assert.equal(text, '^C'),
    },
    {
      name: 'Pause holds the show and its sound until the next key, which only ends the pause',
      query: '?test=1&keys=%5Cr%5Cr%5Cr',
      run: async page => {
        const state = () => page.evaluate(() => ({
          passes: window.introTest.framePasses(), audio: window.introTest.audioState(),
          exitCode: window.introTest.exitCode(),
        }));
        await page.click('#monitor');
        await waitFor(page, () => window.introTest.audioState() === 'running', null, 'audio to run', 10000);
        await page.keyboard.press('Pause');
        await page.waitForTimeout(200);
        assert.ok(await page.isVisible('#paused'), 'the page does not say it is paused');
        assert.equal(await page.title(), 'VORKELUND (paused)');
        const held = await state();
        await page.waitForTimeout(700);
        const stillHeld = await state();
        assert.equal(stillHeld.passes, held.passes, 'passes while paused');
        assert.equal(stillHeld.audio, 'suspended');
        await page.keyboard.press('Space');
        await waitFor(page, from => window.introTest.framePasses() >= from + 20, held.passes,
                      'the show to go on after the pause', 10000);
        const goingOn = await state();
        assert.equal(goingOn.exitCode, undefined, 'the key that ended the pause ended the show');
        assert.ok(!(await page.isVisible('#paused')), 'the page still says it is paused');
        assert.equal(await page.title(), 'VORKELUND');
        assert.equal(goingOn.audio, 'running');
        await page.keyboard.press('Space');
      },
      exitCode: 0,
      mirror: text => assert.equal(text, farewell),
    },
    ...[
      ['n'.repeat(16), 'at most 15 keys fit in the keyboard buffer'],
      ['n%5Cq', 'an unknown escape; the escapes are \\r \\n \\t \\e \\\\ \\xHH'],
      ['n%4', 'a % that begins no %HH escape'],
    ].map(([keys, why]) => ({
      name: `a link whose keys are refused (${why.split(';')[0]}) starts nothing: its line and exit code 64`,
      query: '?test=1&keys=' + keys,
      run: async page => {
        await waitFor(page, () => window.introTest.exitCode() !== undefined, null, 'the refusal', 10000);
        assert.equal(await page.textContent('#refusal'), 'intro: the keys in the link are refused: ' + why);
        assert.equal(await page.textContent('#exit-code'), 'exit code 64');
        assert.ok(await firstTextRowLit(page, 'refused-link.png'), 'the screen is black');
      },
      exitCode: 64,
      mirror: text => assert.match(text, /^intro: the keys in the link are refused: /),
    })),
    {
      name: "the link's %FF%FE types the two bytes it spells, as intro-capture --keys $'\\xff\\xfe' does",
      query: '?test=1&keys=%FF%FE',
      run: async page => {
        const expected = asMirror(captureScreenOfBytes('\\377\\376'));
        await waitFor(page, text => window.introTest.mirror() === text, expected, 'the third question', 10000)
          .catch(async error => {
            assert.equal(await page.evaluate(() => window.introTest.mirror()), expected);
            throw error;
          });
        // intro-capture ends there (70), its keys run out; the page waits.
        await page.waitForTimeout(300);
        assert.equal(await page.evaluate(() => window.introTest.showStarted()), false);
        await page.keyboard.press('Control+C');
      },
      exitCode: 255,
      mirror: text => assert.match(text, /\[1,2,\.\.\.7\]:\s*\^C$/),
    },
    {
      name: 'Ctrl-C in the dialogue is Ctrl-Break: ^C and exit code 255',
      run: page => page.keyboard.press('Control+C'),
      exitCode: 255,
      mirror: text => assert.match(text, /\[Y\/n\]:\s*\^C$/),
    },
  ];
  for (const testCase of cases) {
    await check(testCase.name, async () => {
      const { page, problems } = await openPage(browser, testCase.query || '?test=1', testCase.folder);
      await waitFor(page, () => window.introTest && window.introTest.ready(), null, 'the program to load');
      await page.evaluate(() => window.introTest.runFreely());
      if (!testCase.query) {
        await waitFor(page, () => window.introTest.mirror().includes('[Y/n]'), null, 'the first question', 10000);
      }
      await testCase.run(page);
      await waitFor(page, () => window.introTest.exitCode() !== undefined, null, 'the program to stop', 10000);
      assert.equal(await page.evaluate(() => window.introTest.exitCode()), testCase.exitCode);
      testCase.mirror(await page.evaluate(() => window.introTest.mirror()));
      if (testCase.after) await testCase.after(page);
      assert.deepEqual(problems.filter(problem => !(testCase.allowedProblems || /^$/).test(problem)), []);
      await page.close();
    });
  }
}

// The page's rate: ?rate=60 on this browser's animation frames, the
// control below the canvas, and rates that are no rate.
async function rates(browser) {
  // A link a viewer opens: the answers in it, the show from the page's
  // start, every animation frame's picture recorded from the first.
  const kShownFrames = 240;
  const firstSecondOf = async (rate, hashes) => {
    const { page, problems } = await openPage(browser, '?keys=%5Cr%5Cr%5Cr' + (rate ? '&rate=' + rate : ''),
                                              '', recordShownFrames);
    await waitFor(page, () => window.shownFrames.filter(record => record.hash !== null).length > 90, null,
                  'a second and a half of the show');
    const records = await page.evaluate(() => window.shownFrames);
    assert.deepEqual(problems, []);
    await page.close();
    const shown = firstSecond(shownFrameNumbers(records, hashes));
    console.log(`      first second: ${shown.frames.join(',')}; ${shown.skipped} show frames never shown`);
    return shown;
  };
  const rows = [
    {
      name: 'at ?rate=60 every animation frame of the first second shows the next refresh, intro-capture\'s frames in turn',
      rate: '60',
      judge: shown => {
        assert.equal(shown.frames[0], 0, 'the show\'s first frame shown first');
        shown.steps.forEach((step, i) => assert.equal(step, 1, `animation frame ${i + 1} steps by ${step}`));
      },
    },
    {
      name: 'at the default rate no two animation frames in a row of the first second pass a show frame over',
      rate: '',
      judge: shown => {
        shown.steps.forEach((step, i) => {
          assert.ok(step <= 2, `animation frame ${i + 1} steps by ${step}`);
          assert.ok(i === 0 || step < 2 || shown.steps[i - 1] < 2, `animation frames ${i} and ${i + 1} both skip`);
        });
        // 70.086 refreshes a second on about 60 animation frames.
        assert.ok(shown.skipped >= 8 && shown.skipped <= 12, `${shown.skipped} show frames never shown`);
      },
    },
  ];
  // A loaded host may hold the program past an animation frame once; the
  // page's own faults came in every load (a frame shown twice where the
  // screen was measured, and runs skipped before it), so a second load is
  // allowed, not a third.
  for (const row of rows) {
    await check(row.name, async () => {
      const hashes = captureFrameHashes(runFolder, '\\r\\r\\r', kShownFrames, row.rate || 'vga');
      try {
        row.judge(await firstSecondOf(row.rate, hashes));
      } catch (error) {
        console.log(`      again, after: ${error.message}`);
        row.judge(await firstSecondOf(row.rate, hashes));
      }
    });
  }

  let frameHz = 0;
  await check('?rate=60 paints one emulated refresh per animation frame', async () => {
    const { page, problems } = await openPage(browser, '?test=1&rate=60&keys=%5Cr%5Cr%5Cr');
    await waitFor(page, () => window.introTest && window.introTest.ready(), null, 'the program to load');
    // The animation frames' own rate, as the page measures it: the median
    // interval over half a second.
    frameHz = await animationFrameHz(page);
    console.log(`      animation frames at ${frameHz.toFixed(2)} Hz`);
    await page.evaluate(() => window.introTest.runFreely());
    await waitFor(page, () => window.introTest.showStarted(), null, 'the show', 10000);
    // Past the page's half second of measuring.
    await page.waitForTimeout(1000);
    const before = await page.evaluate(() => window.introTest.paintSteps());
    await page.waitForTimeout(4000);
    const after = await page.evaluate(() => window.introTest.paintSteps());
    const [none, one, more] = after.map((count, i) => count - before[i]);
    console.log(`      ${one} frames painted the next refresh, ${none} none, ${more} skipped some`);
    assert.ok(Math.abs(frameHz - 60) < 1, `the animation frames run at ${frameHz} Hz, not 60`);
    assert.ok(one > 200, 'too few animation frames painted');
    // A loaded host may run the program past an animation frame: that frame
    // paints nothing new and the next one two refreshes. The schedule
    // itself never skips one; a skip without a late frame before it would be
    // its fault.
    assert.ok(more <= none, `${more} animation frames skipped a refresh, only ${none} came late`);
    assert.ok(none <= one / 20, `${none} animation frames painted no new refresh`);
    assert.equal(await page.locator('#rate-line').textContent(), 'Motion: 60 Hz, 86% speed');
    assert.deepEqual(problems, []);
    await page.close();
  });

  await check("at ?rate=60, frames 0, 1, 300 and 2000 are still intro-capture's byte for byte",
              () => framesMatchCapture(browser, '&rate=60'));

  await check('the control switches smooth and exact, says so, and takes no key from the PC', async () => {
    const { page, problems } = await openPage(browser, '');
    await waitFor(page, () => document.getElementById('mirror').textContent.includes('[Y/n]'), null,
                  'the first question', 10000);
    const dialogue = await page.locator('#mirror').textContent();
    assert.equal(await page.locator('#rate-line').textContent(), 'Motion: exact (70.086 Hz)');
    assert.equal(await page.locator('#rate-switch').textContent(), 'Make it smooth');
    await page.click('#rate-switch');
    await waitFor(page, () => !document.getElementById('rate-line').textContent.includes('measuring'),
                  null, 'the screen to be measured', 5000);
    const hz = Math.round(frameHz);
    assert.equal(await page.locator('#rate-line').textContent(),
                 `Motion: smooth, ${hz} Hz screen, ${Math.round(100 * hz / kRefreshHz)}% speed`);
    assert.equal(await page.locator('#rate-switch').textContent(), 'Make it exact');
    // The focus is the canvas's again: Enter answers the dialogue, not the switch.
    await page.keyboard.press('Enter');
    await waitFor(page, text => document.getElementById('mirror').textContent !== text, dialogue,
                  'the next question', 5000);
    assert.match(await page.locator('#rate-line').textContent(), /^Motion: smooth/);
    await page.click('#rate-switch');
    assert.equal(await page.locator('#rate-line').textContent(), 'Motion: exact (70.086 Hz)');
    assert.deepEqual(problems, []);
    await page.close();
  });

  await check('?rate= that is no rate: its line on the page, exit code 64, nothing started', async () => {
    for (const rate of ['0', '-60', 'NaN', '1000', 'fast', '']) {
      const { page, problems } = await openPage(browser, '?test=1&rate=' + encodeURIComponent(rate));
      await waitFor(page, () => window.introTest && window.introTest.exitCode() !== undefined, null,
                    `the page to stop at rate '${rate}'`);
      assert.equal(await page.evaluate(() => window.introTest.exitCode()), 64, `rate '${rate}'`);
      const line = `intro: ?rate= takes vga, display or a rate in Hz from 24 to 240, not '${rate}'`;
      assert.equal(await page.locator('#refusal').textContent(), line);
      assert.ok(await page.locator('#end').isVisible(), 'the end line is hidden');
      // The screen holds the line alone: the dialogue never started.
      assert.equal((await page.evaluate(() => window.introTest.mirror())).trim(), line);
      assert.equal(await page.evaluate(() => window.introTest.refreshes()), 0, 'the display started');
      assert.deepEqual(problems, []);
      await page.close();
    }
  });
}

// What stands around the screen: the heading and hints a new viewer reads,
// full screen, the pause, the end, and the page in another site's frame.
async function aroundTheScreen(browser) {
  await check('the page says what it is, and its hints give way to the show and come back at the end', async () => {
    const { page, problems } = await openPage(browser, '?test=1');
    await waitFor(page, () => window.introTest && window.introTest.ready(), null, 'the program to load');
    assert.equal(await page.textContent('h1'), 'VORKELUND');
    assert.ok(await page.isVisible('header p'), 'no line says what it is');
    assert.match(await page.textContent('#hints'), /tap the screen for Enter.*Any key ends the show; Pause holds it/s);
    assert.ok(await page.isVisible('#hints'), 'the hints are hidden before the show');
    assert.ok(await page.isVisible('#fullscreen'), 'no full-screen button');
    await page.evaluate(() => window.introTest.runFreely());
    for (let i = 0; i < 3; ++i) await page.click('#monitor');
    await waitFor(page, () => window.introTest.showStarted(), null, 'the show', 10000);
    await waitFor(page, () => document.getElementById('hints').hidden, null, 'the hints to give way', 2000);
    await page.click('#monitor');
    await waitFor(page, () => window.introTest.exitCode() !== undefined, null, 'the program to stop', 10000);
    assert.ok(await page.isVisible('#hints'), 'the hints did not come back at the end');
    assert.equal(await page.textContent('#ended'), 'The intro ended.');
    assert.equal(await page.textContent('#exit-code'), 'exit code 0');
    assert.ok(await page.isVisible('#restart'), 'no way to start again');
    assert.deepEqual(problems, []);
    await page.close();
  });

  await check("full screen shows frame 300 alone at 4:3, each source pixel's centre intro-capture's colour", async () => {
    // Held after pass 301, the screen shows the last refresh that ended,
    // in which pass 301 ran: what pass 300 left, frame 300.
    const frame = 300;
    const pngFolder = path.join(scratch, 'full-screen');
    runCapture(runFolder, ['--keys', '\\r\\r\\r', '--frames', String(frame + 1), '--png', pngFolder,
                           '--snap', String(frame)]);
    const expected = readIndexedPng(path.join(pngFolder, `frame-${String(frame).padStart(6, '0')}.png`));
    const { page, problems } = await openPage(browser, '?test=1&keys=%5Cr%5Cr%5Cr');
    await waitFor(page, () => window.introTest && window.introTest.ready(), null, 'the program to load');
    await page.evaluate(n => window.introTest.runToFrame(n), frame + 1);
    await waitFor(page, n => window.introTest.frameHeldAt() === n, frame + 1, `frame ${frame + 1}`, 60000);
    await page.click('#fullscreen');
    await waitFor(page, () => document.fullscreenElement === document.getElementById('screen'), null,
                  'full screen', 5000);
    // Two animation frames: the canvas fitted and painted.
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const box = await page.evaluate(() => {
      const r = document.getElementById('monitor').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height,
               roomWidth: window.innerWidth, roomHeight: window.innerHeight };
    });
    assert.equal(box.width * 3, box.height * 4, `the screen is ${box.width}x${box.height}, not 4:3`);
    assert.ok(box.width === box.roomWidth || box.height === box.roomHeight,
              `the screen (${box.width}x${box.height}) does not fill the display's width or height`);
    const shotFile = path.join(screenshotFolder, 'full-screen.png');
    await page.screenshot({ path: shotFile });
    const shot = readRgbPng(shotFile);
    let differing = 0;
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const at = shot.colourAt(Math.floor(box.left + (x + 0.5) * box.width / 320),
                                 Math.floor(box.top + (y + 0.5) * box.height / 200));
        const index = expected.indices[y * 320 + x];
        differing += at.some((c, i) => c !== expected.palette[3 * index + i]) ? 1 : 0;
      }
    }
    assert.equal(differing, 0, 'source pixels whose centre differs from intro-capture\'s frame');
    // Beside the screen the display is black: nothing of the page shows.
    const borders = [[0, 0], [shot.width - 1, shot.height - 1], [0, shot.height - 1], [shot.width - 1, 0]]
      .filter(([x, y]) => x < box.left || x >= box.left + box.width || y < box.top || y >= box.top + box.height);
    for (const [x, y] of borders) assert.deepEqual(shot.colourAt(x, y), [0, 0, 0], `the border at ${x},${y}`);
    await page.keyboard.press('Escape');
    await waitFor(page, () => document.fullscreenElement === null, null, 'Escape to leave full screen', 5000);
    assert.equal(await page.evaluate(() => window.introTest.exitCode()), undefined, 'Escape reached the PC');
    assert.deepEqual(problems, []);
    await page.close();
  });

  await check('?embed leaves the heading and hints out, and keeps the screen and its controls', async () => {
    const { page, problems } = await openPage(browser, '?test=1&embed');
    await waitFor(page, () => window.introTest && window.introTest.ready(), null, 'the program to load');
    assert.ok(!(await page.isVisible('h1')), 'the heading shows');
    assert.ok(!(await page.isVisible('#hints')), 'the hints show');
    for (const part of ['#monitor', '#fullscreen', '#rate-switch']) assert.ok(await page.isVisible(part), part);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// ---------------------------------------------------------------------------

const server = await serveSite();
const baseUrl = `http://127.0.0.1:${server.address().port}`;
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumOnPath(), args, headless: true });
try {
  await check('frames 0, 1, 300 and 2000 equal intro-capture\'s byte for byte', () => framesMatchCapture(browser));
  await aViewersRun(browser);
  await tapsAndBreak(browser);
  await rates(browser);
  await aroundTheScreen(browser);
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
const failed = results.filter(result => !result.ok).length;
console.log(`${results.length - failed} of ${results.length} browser checks passed; screenshots in ${screenshotFolder}`);
process.exit(failed === 0 ? 0 : 1);
