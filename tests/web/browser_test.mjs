// Tests of the browser build in headless Chromium, driven through puppeteer-core. The site is
// served from 127.0.0.1 by the test itself; the desktop build's frame_script renders the
// reference pictures headless.
//   node tests/web/browser_test.mjs --site build-web/site --desktop build-web/desktop
//          [--play-seconds 60] [--only NAME] [--keep-pictures DIR]
// Prints one line per test and a closing "N passed, N failed"; exits non-zero on a failure.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { get as httpGet } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../../web/serve.mjs';

const options = { site: 'build-web/site', desktop: 'build-web/desktop', 'play-seconds': '60' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const site = resolve(options.site);
const desktop = resolve(options.desktop);
const width = 512;
const height = 480;
const seed = 20261216;
const frameMs = 16;

// ---------------------------------------------------------------------------------------------
// Small helpers: assertions, pictures, the desktop reference.

function check(condition, message) {
  if (!condition) {
    throw new Error(message);
  }
}

// Counts the pixels of two RGBA pictures of the game's size whose colour differs by more than
// `tolerance` in a channel.
function differingPixels(a, b, tolerance = 0) {
  check(a.length === width * height * 4, `picture has ${a.length} bytes`);
  check(b.length === width * height * 4, `reference has ${b.length} bytes`);
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (Math.abs(a[i] - b[i]) > tolerance || Math.abs(a[i + 1] - b[i + 1]) > tolerance ||
        Math.abs(a[i + 2] - b[i + 2]) > tolerance) {
      count += 1;
    }
  }
  return count;
}

// Opaque drawing is exact everywhere. Translucent drawing (the dialog box, the fog) is blended
// by the graphics hardware's own arithmetic, WebGL's in the browser and the software renderer's
// on the desktop, which round differently by up to 2 in a channel: pictures with it are
// compared with that tolerance.
const kBlendTolerance = 2;

function assertSamePicture(actual, expected, what, tolerance = 0) {
  const count = differingPixels(actual, expected, tolerance);
  if (count !== 0 && options['keep-pictures']) {
    writeFileSync(join(options['keep-pictures'], `${what.replace(/\W+/g, '-')}.rgba`), actual);
  }
  check(count === 0, `${what}: ${count} of ${width * height} pixels differ from the desktop's` +
                     (tolerance ? ` by more than ${tolerance} in a channel` : ''));
}

// Decodes an 8-bit, non-interlaced RGB or RGBA PNG (as Chromium's screenshots are) to RGBA.
function decodePng(png) {
  check(png.readUInt32BE(0) === 0x89504e47, 'not a PNG');
  let offset = 8;
  let w = 0;
  let h = 0;
  let channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      w = body.readUInt32BE(0);
      h = body.readUInt32BE(4);
      check(body[8] === 8 && body[12] === 0, 'only 8-bit non-interlaced PNGs are read');
      channels = { 2: 3, 6: 4 }[body[9]];
      check(channels, `PNG colour type ${body[9]} is not read`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = w * channels;
  const out = Buffer.alloc(w * h * 4);
  const previous = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < h; y += 1) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let predictor = 0;
      if (filter === 1) {
        predictor = a;
      } else if (filter === 2) {
        predictor = b;
      } else if (filter === 3) {
        predictor = (a + b) >> 1;
      } else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (row[x] + predictor) & 0xff;
    }
    for (let x = 0; x < w; x += 1) {
      out[(y * w + x) * 4] = line[x * channels];
      out[(y * w + x) * 4 + 1] = line[x * channels + 1];
      out[(y * w + x) * 4 + 2] = line[x * channels + 2];
      out[(y * w + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    line.copy(previous);
  }
  return { width: w, height: h, pixels: out };
}

// Runs a script through the desktop build headless; returns each shot's RGBA bytes by name.
function desktopShots(script) {
  const dir = mkdtempSync(join(tmpdir(), 'tarvick-web-'));
  try {
    execFileSync(join(desktop, 'tools', 'frame_script'),
                 [String(seed), String(frameMs), dir, ...script], {
                   cwd: desktop,
                   env: { ...process.env, SDL_VIDEODRIVER: 'offscreen',
                          SDL_RENDER_DRIVER: 'software', SDL_AUDIODRIVER: 'dummy' },
                   stdio: ['ignore', 'ignore', 'inherit'],
                 });
    const shots = {};
    for (const action of script) {
      if (action.startsWith('shot:')) {
        const name = action.slice(5);
        shots[name] = readFileSync(join(dir, `${name}.rgba`));
      }
    }
    return shots;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---------------------------------------------------------------------------------------------
// The browser and the page.

// Files the server answers as missing, for the tests of missing files.
const hidden = new Set();
const server = await serve(site, 0, hidden);

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--mute-audio'],
});

// Opens the page with a query string; collects the console's errors, uncaught exceptions and
// failed requests in page.problems.
async function openPage(query = '', { viewport = { width: 800, height: 600 }, before } = {}) {
  const page = await browser.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') {
      page.problems.push(`console error: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => page.problems.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) => page.problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) {
      page.problems.push(`HTTP ${response.status()}: ${response.url()}`);
    }
  });
  await page.setViewport(viewport);
  if (before) {
    await page.evaluateOnNewDocument(before);
  }
  await page.goto(server.url + query, { waitUntil: 'load' });
  return page;
}

// Waits until the game's main function has run (the loading bar is gone).
async function waitForGame(page) {
  await page.waitForFunction(
    () => document.getElementById('loading').hidden && window.Module &&
          typeof window.Module._tarvick_frames === 'function' ||
          !document.getElementById('message').hidden,
    { timeout: 60000 });
  const message = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  check(message === '', `the page shows an error: ${message}`);
}

// Runs frames of the fixed frame time (pages opened with frame_ms) and reads the picture back
// in the same task, before the browser composites it.
async function framesAndPicture(page, frames) {
  const base64 = await page.evaluate((count) => {
    if (count > 0) {
      window.Module._tarvick_frames(count);
    }
    const copy = document.createElement('canvas');
    copy.width = 512;
    copy.height = 480;
    const context = copy.getContext('2d');
    context.drawImage(document.getElementById('canvas'), 0, 0);
    const bytes = context.getImageData(0, 0, 512, 480).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, frames);
  return Buffer.from(base64, 'base64');
}

// The picture as the screen shows it, at one screen pixel per picture pixel.
async function screenPicture(page) {
  const canvas = await page.$('#canvas');
  const shot = decodePng(Buffer.from(await canvas.screenshot({ type: 'png' })));
  check(shot.width === width && shot.height === height,
        `screenshot is ${shot.width} x ${shot.height}`);
  return shot.pixels;
}

const keyNames = { Space: 'Space', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
                   Right: 'ArrowRight', Return: 'Enter', Z: 'KeyZ', X: 'KeyX', P: 'KeyP',
                   Escape: 'Escape' };

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Hides the page for a while as a player does who turns to another tab: a second page is
// brought to the front, then the first again.
async function hidePage(page, ms) {
  const other = await browser.newPage();
  await other.bringToFront();
  const hiddenState = await page.evaluate(() => document.visibilityState);
  check(hiddenState === 'hidden', `the page is ${hiddenState} behind another tab`);
  await sleep(ms);
  await page.bringToFront();
  await other.close();
  const shownState = await page.evaluate(() => document.visibilityState);
  check(shownState === 'visible', `the page is ${shownState} when brought back`);
}

// What the game reports to tests: frames run, milliseconds played, whether it is paused.
async function gameState(page) {
  return page.evaluate(() => ({
    frames: window.Module._tarvick_frame_count(),
    played: window.Module._tarvick_play_ms(),
    paused: window.Module._tarvick_paused(),
    message: document.getElementById('message').hidden ? '' :
      document.getElementById('message').textContent,
    canvas: !document.getElementById('canvas').hidden,
    sound: window.Module.SDL2 && window.Module.SDL2.audioContext ?
      window.Module.SDL2.audioContext.state : 'none',
  }));
}

// The letters of the paused notice's two lines in a reference picture: the font's light colour,
// drawn opaque, the same over any frame.
const kLetter = [0xf4, 0xf0, 0xe6];
function isLetter(picture, i) {
  return picture[i] === kLetter[0] && picture[i + 1] === kLetter[1] &&
         picture[i + 2] === kLetter[2];
}

function noticePixels(reference) {
  const pixels = [];
  for (let y = 216; y < 264; y += 1) {
    for (let x = 96; x < 416; x += 1) {
      if (isLetter(reference, (y * width + x) * 4)) {
        pixels.push((y * width + x) * 4);
      }
    }
  }
  check(pixels.length > 200, `only ${pixels.length} pixels of letters in the notice`);
  return pixels;
}

function showsNotice(picture, pixels) {
  return pixels.every((i) => isLetter(picture, i));
}

// Plays a frame_script script in the page; returns each shot by name.
async function pageShots(page, script) {
  const shots = {};
  let pending = 0;
  let last = null;
  for (const action of script) {
    const [verb, value] = action.split(':');
    if (verb === 'frames') {
      pending += Number(value);
      continue;
    }
    if (pending > 0 || (verb === 'shot' && !last)) {
      last = await framesAndPicture(page, pending);
      pending = 0;
    }
    if (verb === 'leave') {
      await hidePage(page, 5000);
    } else if (verb === 'down') {
      await page.keyboard.down(keyNames[value]);
    } else if (verb === 'up') {
      await page.keyboard.up(keyNames[value]);
    } else if (verb === 'shot') {
      shots[value] = last;
    }
  }
  return shots;
}

// ---------------------------------------------------------------------------------------------
// The tests.

const tests = [];
function test(name, body) {
  tests.push({ name, body });
}

test('title screen equals the desktop build\'s title frame', async () => {
  const reference = desktopShots(['frames:2', 'shot:title']).title;
  // With fixed frame times, read back in the frame's own task.
  const fixed = await openPage(`?seed=${seed}&frame_ms=${frameMs}`);
  await waitForGame(fixed);
  assertSamePicture(await framesAndPicture(fixed, 2), reference, 'fixed frames');
  await fixed.close();
  // Driven by the browser's own frame loop, as the screen shows it at one pixel per pixel.
  const live = await openPage('', { viewport: { width: 600, height: 560 } });
  await waitForGame(live);
  await new Promise((done) => setTimeout(done, 500));
  assertSamePicture(await screenPicture(live), reference, 'browser frame loop');
  await live.close();
});

test('keys start a run, Space reads the intro texts, arrows walk as on the desktop', async () => {
  const press = (key, after) => [`down:${key}`, 'frames:1', `up:${key}`, `frames:${after}`];
  const script = ['frames:2', 'shot:title', ...press('Return', 60), 'shot:intro1'];
  for (let text = 2; text <= 5; text += 1) {
    // The first press finishes the typing, the second opens the next text.
    script.push(...press('Space', 1), ...press('Space', 60), `shot:intro${text}`);
  }
  script.push('down:Up', 'frames:45', 'up:Up', 'frames:20', 'shot:walk1');
  script.push('down:Left', 'frames:45', 'up:Left', 'frames:20', 'shot:walk2');
  script.push('down:Down', 'frames:30', 'up:Down', 'frames:20', 'shot:walk3');
  const reference = desktopShots(script);
  const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`);
  await waitForGame(page);
  const shots = await pageShots(page, script);
  await page.close();
  const names = Object.keys(reference);
  assertSamePicture(shots.title, reference.title, 'title');
  for (const name of names.slice(1)) {
    assertSamePicture(shots[name], reference[name], name, kBlendTolerance);
  }
  // Every step changed the picture: a run started, each Space went on, each walk moved.
  for (let i = 1; i < names.length; i += 1) {
    check(differingPixels(reference[names[i]], reference[names[i - 1]], kBlendTolerance) > 0,
          `${names[i]} looks the same as ${names[i - 1]}`);
  }
});

// The start of a run in the warehouse, its first intro text typing.
const intoTheWarehouse = ['frames:2', 'down:Return', 'frames:1', 'up:Return', 'frames:60'];

test('a hidden page pauses the warehouse as leaving the window does on the desktop; P plays on',
     async () => {
       const script = [...intoTheWarehouse, 'shot:before', 'leave', 'frames:2', 'shot:paused',
                       'frames:60', 'shot:still', 'down:P', 'frames:1', 'up:P', 'frames:30',
                       'shot:after'];
       const reference = desktopShots(script);
       const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`);
       await waitForGame(page);
       const shots = await pageShots(page, script);
       const state = await gameState(page);
       await page.close();
       for (const name of ['before', 'paused', 'still', 'after']) {
         assertSamePicture(shots[name], reference[name], name, kBlendTolerance);
       }
       check(differingPixels(reference.paused, reference.still) === 0,
             'the paused picture changed on the desktop');
       check(differingPixels(reference.paused, reference.before, kBlendTolerance) > 0,
             'no notice on the desktop\'s paused picture');
       check(differingPixels(reference.after, reference.paused, kBlendTolerance) > 0,
             'P did not play on');
       check(showsNotice(shots.paused, noticePixels(reference.paused)), 'no notice');
       check(state.paused === 0, 'still paused after P');
       check(page.problems.length === 0, page.problems.join('\n'));
     });

test('behind another tab for 5 s the game stands still, picture and clock; P plays on',
     async () => {
       const notice = noticePixels(
         desktopShots([...intoTheWarehouse, 'leave', 'frames:2', 'shot:paused']).paused);
       const page = await openPage(`?seed=${seed}`, { viewport: { width: 600, height: 560 } });
       await waitForGame(page);
       await page.keyboard.press('Enter');
       await sleep(1500);
       const before = await gameState(page);
       check(before.paused === 0 && before.played > 500, `not playing: ${JSON.stringify(before)}`);
       await hidePage(page, 5000);
       await sleep(1000);
       const back = await gameState(page);
       const shot = await screenPicture(page);
       check(back.paused === 1, 'not paused after the tab was hidden');
       // What was played between the reading and the hiding; without the pause it would be
       // the second since the page came back, at the least.
       check(back.played - before.played < 500,
             `${back.played - before.played} ms played around the hidden time`);
       check(showsNotice(shot, notice), 'no notice on the paused picture');
       await sleep(5000);
       const still = await gameState(page);
       check(still.frames > back.frames, 'the page stopped drawing the paused game');
       check(still.played === back.played, `${still.played - back.played} ms played while paused`);
       check(differingPixels(await screenPicture(page), shot) === 0, 'the paused picture changed');
       await page.keyboard.press('KeyP');
       await sleep(1000);
       const after = await gameState(page);
       check(after.paused === 0 && after.played - still.played > 500,
             `P did not play on: ${JSON.stringify(after)}`);
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
     });

test('a lost WebGL context stops frames and sound; given back, the game goes on paused',
     async () => {
       const lose = (page) => page.evaluate(() => {
         window.loseContext = document.getElementById('canvas').getContext('webgl')
           .getExtension('WEBGL_lose_context');
         window.loseContext.loseContext();
       });
       const restore = (page) => page.evaluate(() => window.loseContext.restoreContext());

       // With fixed frames: after the context came back the picture is the desktop's paused
       // frame, every picture of it loaded anew.
       const script = [...intoTheWarehouse, 'leave', 'frames:1', 'shot:paused'];
       const reference = desktopShots(script).paused;
       const fixed = await openPage(`?seed=${seed}&frame_ms=${frameMs}`);
       await waitForGame(fixed);
       await pageShots(fixed, [...intoTheWarehouse, 'shot:before']);
       await lose(fixed);
       await sleep(300);
       check((await gameState(fixed)).message.includes('WebGL'), 'no message on the lost context');
       check(await fixed.evaluate(() => window.Module._tarvick_frames(5)) === 0,
             'frames ran without a context');
       await restore(fixed);
       await sleep(500);
       const restored = await gameState(fixed);
       check(restored.message === '' && restored.canvas, 'the message stays after the restore');
       check(restored.paused === 1, 'not paused after the restore');
       assertSamePicture(await framesAndPicture(fixed, 1), reference, 'after the restore',
                         kBlendTolerance);
       check(fixed.problems.length === 0, fixed.problems.join('\n'));
       await fixed.close();

       // With the browser's frames: the frames and the sound stop at once, keys do nothing
       // meanwhile, and after the restore the page draws the paused game again.
       const page = await openPage(`?seed=${seed}`, { viewport: { width: 600, height: 560 } });
       await waitForGame(page);
       await page.keyboard.press('Enter');
       await sleep(1000);
       const before = await gameState(page);
       check(before.sound === 'running', `sound ${before.sound} before the loss`);
       await lose(page);
       await sleep(300);
       const lost = await gameState(page);
       check(lost.message.includes('WebGL') && !lost.canvas, 'no message on the lost context');
       check(lost.sound === 'suspended', `sound ${lost.sound} after the loss`);
       check(lost.paused === 1, 'the warehouse is not paused');
       await page.keyboard.press('KeyP');
       await sleep(1000);
       const later = await gameState(page);
       check(later.frames === lost.frames, `${later.frames - lost.frames} frames without a context`);
       await restore(page);
       await sleep(1000);
       const back = await gameState(page);
       check(back.message === '' && back.canvas, 'the message stays after the restore');
       check(back.frames > later.frames, 'no frames after the restore');
       check(back.paused === 1 && back.played === lost.played,
             'the P pressed without a context played on');
       check(back.sound === 'running', `sound ${back.sound} after the restore`);
       check(showsNotice(await screenPicture(page), noticePixels(reference)),
             'no notice after the restore');
       await page.keyboard.press('KeyP');
       await sleep(1000);
       const after = await gameState(page);
       check(after.paused === 0 && after.played > back.played, 'P did not play on');
       const problems = page.problems.filter((p) => !p.includes('WebGL'));
       check(problems.length === 0, problems.join('\n'));
       await page.close();
     });

test('no console error during loading and a minute of play', async () => {
  // Counts the WebGL draw calls: the game draws every frame, also on a still screen, so the
  // count grows for as long as its frame loop runs.
  const countDraws = () => {
    window.drawCalls = 0;
    for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
      for (const name of ['drawArrays', 'drawElements']) {
        const original = context && context.prototype[name];
        if (original) {
          context.prototype[name] = function counted(...args) {
            window.drawCalls += 1;
            return original.apply(this, args);
          };
        }
      }
    }
  };
  const page = await openPage('', { before: countDraws });
  await waitForGame(page);
  const first = await screenPicture(page);
  const keys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Space', 'KeyZ',
                'Enter'];
  const end = Date.now() + Number(options['play-seconds']) * 1000;
  let presses = 0;
  let draws = await page.evaluate(() => window.drawCalls);
  let nextLook = Date.now() + 5000;
  let changed = false;
  // A fixed sequence of presses and holds, so that a failure can be replayed. Every 5 s the
  // frame loop must have drawn since the last look.
  for (let i = 0; Date.now() < end; i += 1) {
    const key = keys[(i * 7 + (i >> 3)) % keys.length];
    await page.keyboard.down(key);
    await new Promise((done) => setTimeout(done, 40 + ((i * 37) % 260)));
    await page.keyboard.up(key);
    await new Promise((done) => setTimeout(done, 20 + ((i * 53) % 80)));
    presses += 1;
    if (Date.now() >= nextLook) {
      const now = await page.evaluate(() => window.drawCalls);
      check(now > draws, `the frame loop drew nothing between ${draws} draw calls and now`);
      draws = now;
      changed = changed || differingPixels(await screenPicture(page), first) > 0;
      nextLook = Date.now() + 5000;
    }
  }
  const state = await page.evaluate(() => ({
    message: document.getElementById('message').hidden ? '' :
      document.getElementById('message').textContent,
    scrolled: window.scrollX + window.scrollY,
  }));
  changed = changed || differingPixels(await screenPicture(page), first) > 0;
  await page.close();
  check(state.message === '', `the page shows an error: ${state.message}`);
  check(state.scrolled === 0, 'the page scrolled');
  check(page.problems.length === 0, page.problems.join('\n'));
  check(presses >= Number(options['play-seconds']), `only ${presses} key presses`);
  check(changed, 'the picture never changed from the one after loading: the keys started no run');
});

test('a file or feature the game needs shows the page\'s message, not a black canvas',
     async () => {
       const cases = [
         { hide: '/tarvick.data', expect: 'tarvick.data' },
         { hide: '/tarvick.wasm', expect: 'tarvick.wasm' },
         { hide: '/tarvick.js', expect: 'tarvick.js' },
         { before: () => { delete window.WebAssembly; }, expect: 'WebAssembly' },
         { before: () => { HTMLCanvasElement.prototype.getContext = () => null; },
           expect: 'WebGL' },
       ];
       for (const item of cases) {
         hidden.clear();
         if (item.hide) {
           hidden.add(item.hide);
         }
         const page = await openPage('', { before: item.before });
         try {
           await page.waitForFunction(() => !document.getElementById('message').hidden,
                                      { timeout: 30000 });
         } catch {
           throw new Error(`no message when ${item.hide || item.expect} is missing`);
         } finally {
           hidden.clear();
         }
         const state = await page.evaluate(() => ({
           text: document.getElementById('message').textContent,
           canvas: !document.getElementById('canvas').hidden,
           loading: !document.getElementById('loading').hidden,
         }));
         await page.close();
         check(state.text.includes(item.expect),
               `message without "${item.expect}": ${state.text}`);
         check(!state.canvas && !state.loading, 'the canvas or the loading bar is still shown');
       }
     });

test('the page: title, icon, whole-multiple scale, crisp, keys do not scroll, F full screen',
     async () => {
       const page = await openPage('', { viewport: { width: 1300, height: 1100 } });
       await waitForGame(page);
       const facts = await page.evaluate(async () => {
         const canvas = document.getElementById('canvas');
         const icon = document.querySelector('link[rel~="icon"]');
         const response = await fetch(icon.href);
         const bytes = new Uint8Array(await response.arrayBuffer());
         const legend = document.getElementById('legend');
         return {
           title: document.title,
           iconType: response.headers.get('Content-Type'),
           iconPng: bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47,
           width: canvas.getBoundingClientRect().width,
           height: canvas.getBoundingClientRect().height,
           left: canvas.getBoundingClientRect().left,
           right: window.innerWidth - canvas.getBoundingClientRect().right,
           rendering: getComputedStyle(canvas).imageRendering,
           background: getComputedStyle(document.body).backgroundColor,
           legendLines: Math.round((legend.getBoundingClientRect().height -
                                    parseFloat(getComputedStyle(legend).paddingTop) -
                                    parseFloat(getComputedStyle(legend).paddingBottom)) /
                                   parseFloat(getComputedStyle(legend).lineHeight)),
           focused: document.activeElement === canvas,
         };
       });
       check(facts.title === 'Tarvick', `title ${facts.title}`);
       check(facts.iconType === 'image/png' && facts.iconPng, 'the icon is not a PNG');
       check(facts.width === 1024 && facts.height === 960,
             `canvas shown at ${facts.width} x ${facts.height}, not twice its size`);
       check(Math.abs(facts.left - facts.right) <= 1, 'the canvas is not centred');
       check(facts.rendering === 'pixelated', `image-rendering ${facts.rendering}`);
       check(facts.background === 'rgb(0, 0, 0)', `background ${facts.background}`);
       check(facts.legendLines <= 1, `the legend takes ${facts.legendLines} lines`);
       check(facts.focused, 'the game does not have the keyboard focus');

       // A smaller window shows the picture once; a click gives the game the keyboard.
       await page.setViewport({ width: 700, height: 600 });
       await page.waitForFunction(
         () => document.getElementById('canvas').getBoundingClientRect().width < 1024,
         { timeout: 5000 }).catch(() => {});
       await page.evaluate(() => document.activeElement.blur());
       await page.mouse.click(350, 250);
       const small = await page.evaluate(() => ({
         width: document.getElementById('canvas').getBoundingClientRect().width,
         focused: document.activeElement === document.getElementById('canvas'),
       }));
       check(small.width === 512, `canvas shown ${small.width} wide in a 700 x 600 window`);
       check(small.focused, 'a click does not give the game the keyboard');

       // Keys the browser scrolls with reach the page already handled.
       const prevented = await page.evaluate(() => {
         window.seenKeys = [];
         document.addEventListener('keydown', (event) => {
           window.seenKeys.push([event.code, event.defaultPrevented]);
         });
         return true;
       });
       check(prevented, 'cannot watch keys');
       for (const key of ['ArrowDown', 'ArrowUp', 'Space', 'ArrowRight', 'ArrowLeft']) {
         await page.keyboard.press(key);
       }
       const seen = await page.evaluate(() => window.seenKeys);
       check(seen.length === 5 && seen.every(([, done]) => done),
             `keys not held back from scrolling: ${JSON.stringify(seen)}`);

       await page.keyboard.press('KeyF');
       await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
       await page.keyboard.press('KeyF');
       await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
     });

test('the server answers files inside the site only, also through links', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'tarvick-serve-'));
  const root = join(dir, 'site');
  mkdirSync(join(root, 'sub'), { recursive: true });
  writeFileSync(join(root, 'index.html'), 'page');
  writeFileSync(join(root, 'sub', 'inner.txt'), 'inner');
  writeFileSync(join(dir, 'secret.txt'), 'secret');
  mkdirSync(join(dir, 'private'));
  writeFileSync(join(dir, 'private', 'key.txt'), 'key');
  symlinkSync(join(root, 'sub', 'inner.txt'), join(root, 'alias.txt'));
  symlinkSync(join(dir, 'secret.txt'), join(root, 'leak.txt'));
  symlinkSync(join(dir, 'private'), join(root, 'door'));
  const local = await serve(root);
  // A raw request, so that the path reaches the server as written.
  const get = (path) => new Promise((done, reject) => {
    httpGet(`${local.url}${path.slice(1)}`, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => done({ status: response.statusCode, body }));
    }).on('error', reject);
  });
  try {
    const cases = [
      { path: '/', status: 200, body: 'page' },
      { path: '/sub/inner.txt', status: 200, body: 'inner' },
      { path: '/alias.txt', status: 200, body: 'inner' },  // a link that stays inside
      { path: '/leak.txt', status: 404 },                  // a link to a file outside
      { path: '/door/key.txt', status: 404 },              // through a link to a folder outside
      { path: '/%2e%2e/secret.txt', status: 404 },         // up and out by name
      { path: '/missing.txt', status: 404 },
    ];
    for (const item of cases) {
      const answer = await get(item.path);
      check(answer.status === item.status,
            `${item.path}: status ${answer.status}, expected ${item.status}`);
      if (item.body) {
        check(answer.body === item.body, `${item.path}: body ${answer.body}`);
      } else {
        check(!/secret|key/.test(answer.body), `${item.path}: answered ${answer.body}`);
      }
    }
  } finally {
    local.server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

let passed = 0;
let failed = 0;
for (const { name, body } of tests) {
  if (options.only && !name.includes(options.only)) {
    continue;
  }
  const started = Date.now();
  try {
    await body();
    passed += 1;
    console.log(`PASS ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failed += 1;
    console.log(`FAIL ${name}\n     ${String(error.message).replace(/\n/g, '\n     ')}`);
  }
}
await browser.close();
server.server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
