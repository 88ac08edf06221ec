// Measurements of the browser build (not tests): page load to the first title frame, the bytes
// a first visit downloads and what gzip and brotli make of them, and the cost of one frame in the
// browser against the desktop build (bench/web_frames.cpp, built for both), with the WebGL draw
// calls of a browser frame.
//   node bench/web_bench.mjs --site build-web/site --web-frames build-web/wasm/bench \
//        --desktop-frames build/bench/web_frames [--loads 5]
// Needs the browser tests' npm packages (tests/web: npm ci) and Debian's chromium.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { serve } from '../web/serve.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const options = { site: 'build-web/site', loads: '5' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
});

// Sizes of the site's files, raw and as a host would compress them.
const site = resolve(options.site);
let raw = 0;
let gzip = 0;
let brotli = 0;
console.log('file                 bytes     gzip -9   brotli 11');
for (const name of readdirSync(site).sort()) {
  const body = readFileSync(join(site, name));
  const g = gzipSync(body, { level: 9 }).length;
  const b = brotliCompressSync(body, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  }).length;
  raw += body.length;
  gzip += g;
  brotli += b;
  console.log(`${name.padEnd(16)} ${String(body.length).padStart(9)} ${String(g).padStart(11)} ${String(b).padStart(11)}`);
}
console.log(`${'total'.padEnd(16)} ${String(raw).padStart(9)} ${String(gzip).padStart(11)} ${String(brotli).padStart(11)}`);
// A first visit downloads every file: those the page loads, then the rest (the app's icons) as
// the service worker keeps the whole version; the files the page loaded it only revalidates.
console.log(`first visit: ${raw} bytes raw, ${gzip} with gzip, ${brotli} with brotli ` +
            `(${(raw / 1024).toFixed(0)} / ${(gzip / 1024).toFixed(0)} / ` +
            `${(brotli / 1024).toFixed(0)} KB)`);

// Page load to the first title frame, each in a fresh browser context (empty cache).
const { server, url } = await serve(site);
const loads = [];
let downloaded = 0;
for (let i = 0; i < Number(options.loads); i += 1) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  let bytes = 0;
  page.on('response', async (response) => {
    try {
      bytes += (await response.buffer()).length;
    } catch {
      // redirects and the like have no body
    }
  });
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  // The loading bar goes when main has started; the second animation frame after that has
  // drawn and shown the title.
  const ms = await page.evaluate(() => new Promise((done) => {
    const loading = document.getElementById('loading');
    const wait = () => {
      if (loading.hidden) {
        requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())));
      } else {
        setTimeout(wait, 5);
      }
    };
    wait();
  }));
  await new Promise((done) => setTimeout(done, 300));
  loads.push(ms);
  downloaded = bytes;
  await context.close();
}
server.close();
console.log(`page load to first title frame: median ${median(loads).toFixed(0)} ms of ` +
            `${loads.map((v) => v.toFixed(0)).join(', ')}; downloaded ${downloaded} bytes`);

// One frame in the browser and on the desktop.
function parse(lines) {
  const result = {};
  for (const line of lines) {
    const [name, frames, med, mean, draws] = line.trim().split(/\s+/);
    if (mean !== undefined) {
      result[name] = { frames: Number(frames), median: Number(med), mean: Number(mean),
                       draws: Number(draws) };
    }
  }
  return result;
}
if (options['web-frames'] && options['desktop-frames']) {
  const served = await serve(resolve(options['web-frames']));
  const page = await browser.newPage();
  await page.goto(served.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.lines.includes('done'), { timeout: 300000 });
  const web = parse(await page.evaluate(() => window.lines));
  served.server.close();
  const program = resolve(options['desktop-frames']);
  const output = execFileSync(program, [], {
    cwd: dirname(dirname(program)),
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_RENDER_DRIVER: 'software',
           SDL_AUDIODRIVER: 'dummy' },
    encoding: 'utf8',
  });
  const desktop = parse(output.split('\n'));
  console.log('state             desktop ms (median/mean)  browser ms (median/mean)  ' +
              'browser / desktop (median)  WebGL draw calls per frame');
  for (const name of Object.keys(desktop)) {
    const d = desktop[name];
    const w = web[name];
    console.log(`${name.padEnd(17)} ${d.median.toFixed(3)} / ${d.mean.toFixed(3)}` +
                `${' '.repeat(12)}${w.median.toFixed(3)} / ${w.mean.toFixed(3)}` +
                `${' '.repeat(12)}${(w.median / d.median).toFixed(2)}` +
                `${' '.repeat(26)}${w.draws.toFixed(1)}`);
  }
}
await browser.close();
