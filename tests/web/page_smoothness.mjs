// The page's part of bench/smoothness.sh (not a test): in headless Chromium, the
// animation frames' rate first, then 10 s of the show at the default rate
// and at ?rate=60, and what each animation frame painted: no new refresh
// (0 px of scroll), the next one (2 px) or more (4 px).
//
//   node page_smoothness.mjs SITE_FOLDER
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

import { animationFrameHz } from './animation_frames.mjs';

const site = path.resolve(process.argv[2]);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer((request, response) => {
  const file = path.join(site, new URL(request.url, 'http://page').pathname);
  try {
    const body = readFileSync(file);
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
}).listen(0, '127.0.0.1');
await new Promise(resolve => server.on('listening', resolve));
const base = `http://127.0.0.1:${server.address().port}`;
const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumPath, args, headless: true });
try {
  for (const rate of ['', '&rate=60']) {
    const page = await browser.newPage({ viewport: { width: 960, height: 744 } });
    await page.goto(`${base}/index.html?test=1&keys=n${rate}`);
    await page.waitForFunction(() => window.introTest && window.introTest.ready());
    const frameHz = await animationFrameHz(page);
    await page.evaluate(() => window.introTest.runFreely());
    await page.waitForFunction(() => window.introTest.showStarted());
    await page.waitForTimeout(1000);
    const before = await page.evaluate(() => window.introTest.paintSteps());
    await page.waitForTimeout(10000);
    const after = await page.evaluate(() => window.introTest.paintSteps());
    const [none, one, more] = after.map((count, i) => count - before[i]);
    const frames = none + one + more;
    const usual = Math.max(none, one, more);
    const mean = (2 * one + 4 * more) / frames;
    console.log(`page, ${rate ? '?rate=60' : 'vga'} (animation frames at ${frameHz.toFixed(2)} Hz): ` +
                `mean ${mean.toFixed(3)} px, ${frames - usual} irregular of ${frames} ` +
                `(0 px ${none}, 2 px ${one}, 4 px or more ${more})`);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
