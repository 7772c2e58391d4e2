// What the page showed on each animation frame, from the first, as a viewer
// sees it: a script put in before the page's own hashes the canvas at every
// animation frame, in real time, and each hash is found among
// intro-capture's frames of the show. (Under a virtual time budget the
// animation frames hardly run, so this is measured in real time.)
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { runCapture } from './capture_files.mjs';

const kPixels = 64000;

// FNV-1a over the picture's RGBA bytes; the page and the oracle hash alike.
function hashRgba(rgba) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < rgba.length; ++i) {
    hash ^= rgba[i];
    hash = Math.imul(hash, 0x01000193);
  }
  return hash >>> 0;
}

// Before the page loads: at every animation frame, the hash of the show's
// 320x200 picture on the canvas (null in text mode), kept in
// window.shownFrames. The callback is asked for before the page's own, so
// it reads what the last animation frame painted.
export async function recordShownFrames(page) {
  await page.addInitScript(hashSource => {
    const hashRgba = new Function(`return (${hashSource})`)();
    window.shownFrames = [];
    const step = now => {
      const canvas = document.getElementById('monitor');
      let hash = null;
      if (canvas && canvas.width === 320 && canvas.height === 200) {
        hash = hashRgba(canvas.getContext('2d').getImageData(0, 0, 320, 200).data);
      }
      window.shownFrames.push({ at: now, hash });
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }, hashRgba.toString());
}

// intro-capture's frames 0..count-1 of the show (answered by keys, at the
// rate given), each as the hash of its picture widened as the page widens
// it: hash -> the frame numbers that have it.
export function captureFrameHashes(runFolder, keys, count, rate = 'vga') {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'intro-shown-'));
  try {
    runCapture(runFolder, ['--keys', keys, '--frames', String(count), '--rate', rate, '--bin', folder,
                           '--snap', `0-${count - 1}`]);
    const hashes = new Map();
    const rgba = new Uint8Array(kPixels * 4);
    for (let frame = 0; frame < count; ++frame) {
      const bytes = readFileSync(path.join(folder, `frame-${String(frame).padStart(6, '0')}.bin`));
      for (let i = 0; i < kPixels; ++i) {
        for (let c = 0; c < 3; ++c) {
          const six = bytes[kPixels + 3 * bytes[i] + c] & 0x3F;
          rgba[4 * i + c] = (six << 2) | (six >> 4);
        }
        rgba[4 * i + 3] = 255;
      }
      const hash = hashRgba(rgba);
      if (!hashes.has(hash)) hashes.set(hash, []);
      hashes.get(hash).push(frame);
    }
    return hashes;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The show frame each animation frame showed, from the first that showed
// the show: the earliest frame with its picture not before the last one.
// An animation frame whose picture is no frame of intro-capture's is an
// error.
export function shownFrameNumbers(records, hashes) {
  const first = records.findIndex(record => record.hash !== null);
  if (first < 0) throw new Error('no animation frame showed the show');
  const shown = [];
  let last = 0;
  for (const record of records.slice(first)) {
    if (record.hash === null) break;
    const frames = hashes.get(record.hash);
    const frame = frames && frames.find(n => n >= last);
    if (frame === undefined) {
      throw new Error(`animation frame ${shown.length} of the show showed no frame of intro-capture's ` +
                      `at or after ${last}`);
    }
    shown.push({ at: record.at, frame });
    last = frame;
  }
  return shown;
}

// Over the first second from the first animation frame of the show: the
// steps from one animation frame to the next, and the show frames passed
// over (a step of n passes n - 1).
export function firstSecond(shown) {
  const within = shown.filter(entry => entry.at - shown[0].at < 1000);
  const steps = within.slice(1).map((entry, i) => entry.frame - within[i].frame);
  const skipped = steps.reduce((sum, step) => sum + Math.max(0, step - 1), 0);
  return { steps, skipped, frames: within.map(entry => entry.frame) };
}
