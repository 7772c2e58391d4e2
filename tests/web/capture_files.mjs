// What intro-capture writes, read back for the browser tests: its indexed
// PNG frames (indices and colour table) and its WAV recording, and the run
// of intro-capture itself.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import path from 'node:path';

// Runs intro-capture in its run folder with the given options; gives its
// exit code. Files it writes go where the options say.
export function runCapture(runFolder, options) {
  try {
    execFileSync(path.join(runFolder, 'intro-capture'), options,
                 { cwd: runFolder, stdio: ['ignore', 'ignore', 'pipe'], timeout: 120000 });
    return 0;
  } catch (error) {
    if (typeof error.status === 'number') return error.status;
    throw error;
  }
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG's chunks: its header's fields, its palette, and its pixel rows
// unfiltered, bytesPerPixel bytes a pixel.
function readPng(file, bytesPerPixelOf) {
  const bytes = readFileSync(file);
  let at = 8;
  let width = 0, height = 0, colourType = 0, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0) throw new Error(file + ': not 8 bits a sample, or interlaced');
    } else if (type === 'PLTE') {
      palette = Uint8Array.from(body);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const bpp = bytesPerPixelOf(colourType, file);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * bpp;
  const pixels = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= bpp ? pixels[y * stride + x - bpp] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= bpp && y > 0 ? pixels[(y - 1) * stride + x - bpp] : 0;
      const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      pixels[y * stride + x] = (value + predicted) & 0xFF;
    }
  }
  return { width, height, pixels, palette, bpp };
}

// An 8-bit indexed PNG: its pixels' indices, row by row, and its palette.
export function readIndexedPng(file) {
  const { width, height, pixels, palette } = readPng(file, (type, name) => {
    if (type !== 3) throw new Error(name + ': not 8-bit indexed');
    return 1;
  });
  return { width, height, indices: pixels, palette };
}

// A true-colour PNG, as a browser's screenshot is: the colour of pixel
// (x, y) as [red, green, blue].
export function readRgbPng(file) {
  const { width, height, pixels, bpp } = readPng(file, (type, name) => {
    if (type !== 2 && type !== 6) throw new Error(name + ': not true colour');
    return type === 2 ? 3 : 4;
  });
  const colourAt = (x, y) => Array.from(pixels.subarray((y * width + x) * bpp, (y * width + x) * bpp + 3));
  return { width, height, colourAt };
}

// A mono 16-bit WAV: its samples and rate.
export function readWav(file) {
  const bytes = readFileSync(file);
  let at = 12;
  let rateHz = 0;
  while (at < bytes.length) {
    const id = bytes.toString('latin1', at, at + 4);
    const length = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      if (bytes.readUInt16LE(at + 10) !== 1 || bytes.readUInt16LE(at + 22) !== 16) {
        throw new Error(file + ': not mono 16-bit');
      }
      rateHz = bytes.readUInt32LE(at + 12);
    } else if (id === 'data') {
      const samples = new Int16Array(length / 2);
      for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(at + 8 + 2 * i);
      return { rateHz, samples };
    }
    at += 8 + length + (length & 1);
  }
  throw new Error(file + ': no data');
}
