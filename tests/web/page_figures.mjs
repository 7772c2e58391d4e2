// The page's figures for docs/performance.md, measured in headless Chromium
// (not a test: run it by hand after building the page):
//
//   node page_figures.mjs SITE_FOLDER [CAPTURE_RUN_FOLDER]
//
// the site's size, the time from navigation to the first picture on the
// canvas and to the show's first frame (?keys=n: the silent show at once),
// and the share of one processor that the page's renderer process takes
// while the show runs, over 10 s, silent and with sound. With intro-capture's
// run folder, also the show frames never shown in the first second from a
// link with the answers in it, at the default rate and at ?rate=60, over
// five page loads each.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

import { captureFrameHashes, firstSecond, recordShownFrames, shownFrameNumbers } from './shown_frames.mjs';

const siteFolder = path.resolve(process.argv[2] || '');
const runFolder = process.argv[3] ? path.resolve(process.argv[3]) : null;
const kMeasuredSeconds = 10;
const contentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

const server = createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname.replace(/^\/+/, '') || 'index.html';
  try {
    const bytes = readFileSync(path.join(siteFolder, path.normalize(name)));
    response.writeHead(200, { 'Content-Type': contentTypes[path.extname(name)] || 'application/octet-stream' });
    response.end(bytes);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const baseUrl = `http://127.0.0.1:${server.address().port}`;

const files = readdirSync(siteFolder).map(name => ({ name, bytes: statSync(path.join(siteFolder, name)).size }));
const total = files.reduce((sum, file) => sum + file.bytes, 0);
console.log(`site: ${total} bytes in ${files.length} files`);
for (const file of files.sort((a, b) => b.bytes - a.bytes)) console.log(`  ${file.bytes}\t${file.name}`);

// Processor ticks (user and system) of every renderer process under pid.
function rendererTicks(browserPid) {
  const list = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,args='], { encoding: 'utf8' });
  const children = new Map();
  const renderers = [];
  for (const line of list.split('\n')) {
    const match = line.trim().match(/^(\d+)\s+(\d+)\s+(.*)$/);
    if (!match) continue;
    const [pid, ppid, args] = [Number(match[1]), Number(match[2]), match[3]];
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push({ pid, args });
  }
  const walk = pid => (children.get(pid) || []).forEach(child => {
    if (child.args.includes('--type=renderer')) renderers.push(child.pid);
    walk(child.pid);
  });
  walk(browserPid);
  return renderers.reduce((sum, pid) => {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return sum + Number(fields[11]) + Number(fields[12]);
  }, 0);
}
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// With sound, the last answer is a click, the gesture that lets audio start.
for (const run of [{ name: 'silent show (?keys=n)', query: '?keys=n', click: false },
                   { name: 'show with sound (?keys=\\r\\r, a click for the last answer)', query: '?keys=%5Cr%5Cr', click: true }]) {
  const browserServer = await chromium.launchServer({ executablePath, args, headless: true });
  const browser = await chromium.connect(browserServer.wsEndpoint());
  const page = await browser.newPage({ viewport: { width: 960, height: 744 } });
  await page.goto(baseUrl + '/index.html' + run.query);
  if (run.click) {
    await page.waitForFunction(() => document.getElementById('mirror').textContent.includes('IRQ'), null, { timeout: 20000 });
    await page.click('#monitor');
  }
  await page.waitForFunction(() => IntroPage.firstShowPictureAt !== null, null, { timeout: 20000 });
  const times = await page.evaluate(() => ({ first: IntroPage.firstPictureAt, show: IntroPage.firstShowPictureAt,
                                             audio: IntroPage.audioState() }));
  await page.waitForTimeout(2000);
  const pid = browserServer.process().pid;
  const before = rendererTicks(pid);
  await page.waitForTimeout(kMeasuredSeconds * 1000);
  const after = rendererTicks(pid);
  const share = (after - before) / ticksPerSecond / kMeasuredSeconds;
  console.log(`${run.name}: first picture ${times.first.toFixed(0)} ms, first show frame ` +
              `${times.show.toFixed(0)} ms after navigation; audio ${times.audio}; ` +
              `renderer ${(share * 100).toFixed(1)} % of one processor`);
  await browser.close();
  await browserServer.close();
}

if (runFolder) {
  const browser = await chromium.launch({ executablePath, args, headless: true });
  for (const rate of ['vga', '60']) {
    const hashes = captureFrameHashes(runFolder, '\\r\\r\\r', 240, rate);
    const figures = [];
    for (let load = 0; load < 5; ++load) {
      const page = await browser.newPage({ viewport: { width: 960, height: 744 } });
      await recordShownFrames(page);
      await page.goto(baseUrl + '/index.html?keys=%5Cr%5Cr%5Cr' + (rate === 'vga' ? '' : '&rate=' + rate));
      await page.waitForFunction(() => window.shownFrames.filter(record => record.hash !== null).length > 90,
                                 null, { timeout: 20000 });
      const shown = firstSecond(shownFrameNumbers(await page.evaluate(() => window.shownFrames), hashes));
      const unmoved = shown.steps.filter(step => step === 0).length;
      figures.push(`${shown.skipped} never shown, ${unmoved} shown twice`);
      await page.close();
    }
    console.log(`first second at ${rate === 'vga' ? 'the default rate' : '?rate=' + rate}: ${figures.join('; ')}`);
  }
  await browser.close();
}
server.close();
