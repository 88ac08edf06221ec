// Tests of the browser build in headless Chromium (phones and tablets through its device
// emulation) and in Firefox ESR, driven through puppeteer-core. The site is served from
// 127.0.0.1 by the test itself; the desktop build's frame_script renders the reference pictures
// headless.
//   node tests/web/browser_test.mjs --site build-web/site --desktop build-web/desktop
//          [--browser chromium|firefox] [--play-seconds 60] [--only NAME]
//          [--keep-pictures DIR] [--phone-picture FILE]
// Firefox needs a display (run it under xvfb-run): without one it refuses WebGL.
// --phone-picture writes a screenshot of the page on a phone, upright, during play.
// Prints one line per test and a closing "N passed, N failed"; exits non-zero on a failure.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync,
         symlinkSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { request as httpRequest } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { contentTypes, serve } from '../../web/serve.mjs';

const require = createRequire(import.meta.url);

const options = { site: 'build-web/site', desktop: 'build-web/desktop', 'play-seconds': '60',
                  browser: 'chromium' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const site = resolve(options.site);
const desktop = resolve(options.desktop);
const width = 512;
const height = 480;
const seed = 20261216;
const frameMs = 16;
const firefox = options.browser === 'firefox';
if (!firefox && options.browser !== 'chromium') {
  throw new Error(`--browser ${options.browser}: chromium or firefox`);
}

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

// Headless Chromium with software WebGL; more flags for a test of its own.
function launchChromium(extra = ['--mute-audio']) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra],
  });
}

// Firefox in a window (on the display xvfb-run gives it), driven over WebDriver BiDi.
function launchFirefox() {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: false,
  });
}

const browser = firefox ? await launchFirefox() : await launchChromium();

// Opens the page with a query string; collects the console's errors, uncaught exceptions and
// failed requests in page.problems. `context` is a browser or a browser context of the test's
// own (storage of its own); `insets` the safe area a phone's notch and rounded corners leave
// (CSS pixels from each edge; Chromium only); `base` the site's address (a site of the test's
// own); `bypassWorker` leaves the page's service worker out of its requests (Chromium only).
async function openPage(query = '', { viewport = { width: 800, height: 600 }, before,
                                      context = browser, insets, base = server.url,
                                      bypassWorker = false } = {}) {
  const page = await context.newPage();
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
  if (insets) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  }
  if (before) {
    await page.evaluateOnNewDocument(before);
  }
  if (bypassWorker) {
    await page.setBypassServiceWorker(true);
  }
  await page.goto(base + query, { waitUntil: 'load' });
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
                   Escape: 'Escape', M: 'KeyM' };
// BiDi names keys by the character they type, or by WebDriver's own code point: its "Enter"
// is the keypad's, U+E006 the main Return key.
const firefoxKeyNames = { Space: ' ', M: 'm', P: 'p', Return: '\uE006' };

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
// drawn opaque, the same over any frame. It is read from the font's picture in the desktop
// build's content: the lighter of its opaque colours (the other is the glyphs' shadow).
const kLetter = (() => {
  const font = decodePng(readFileSync(join(desktop, 'content', 'text.png'))).pixels;
  let light = null;
  for (let i = 0; i < font.length; i += 4) {
    if (font[i + 3] === 255 &&
        (!light || font[i] + font[i + 1] + font[i + 2] > light[0] + light[1] + light[2])) {
      light = [font[i], font[i + 1], font[i + 2]];
    }
  }
  check(light, 'no opaque colour in the font picture');
  return light;
})();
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

// A script step "slide:FROM:TO" moves a finger from one key of the touch controls to another;
// on a keyboard that is FROM released and TO pressed at once.
// A step "picture" is the page's own (the --phone-picture screenshot).
function keyboardScript(script) {
  return script.flatMap((action) => {
    const [verb, from, to] = action.split(':');
    return verb === 'slide' ? [`up:${from}`, `down:${to}`] : verb === 'picture' ? [] : [action];
  });
}

// Presses keys on the page's keyboard.
function keyboardDriver(page) {
  const name = (key) => (firefox && firefoxKeyNames[key]) || keyNames[key];
  return {
    down: (key) => page.keyboard.down(name(key)),
    up: (key) => page.keyboard.up(name(key)),
  };
}

// The page's control that presses each of the script's keys; what that control hands the game
// the page learns from the game's own table (Module.controls).
const controlOfKey = { Tab: 'select', Space: 'action', Up: 'up', Down: 'down', Left: 'left',
                       Right: 'right', M: 'mute', P: 'pause' };

// Where a finger presses a key: the picture (the select key, Tab), the action, pause and mute
// buttons, or the middle of the pad's arm of a direction.
async function controlPlaces(page) {
  return page.evaluate(() => {
    const centre = (id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return [box.left + box.width / 2, box.top + box.height / 2];
    };
    const pad = document.getElementById('dpad').getBoundingClientRect();
    const x = pad.left + pad.width / 2;
    const y = pad.top + pad.height / 2;
    const arm = pad.width / 3;
    return { Tab: centre('canvas'), Space: centre('action'), M: centre('mute'),
             P: centre('pause'), Up: [x, y - arm], Down: [x, y + arm], Left: [x - arm, y],
             Right: [x + arm, y] };
  });
}

// Counts the keys the page hands the game, for the drivers to wait for.
async function watchSentKeys(page) {
  await page.evaluate(() => {
    window.sentKeys = [];
    // The loader binds an export on its first call, replacing Module's entry: bind it first
    // (button 0 is no button, and the game ignores it), then wrap it.
    window.Module._tarvick_button(0, 0);
    const send = window.Module._tarvick_button;
    window.Module._tarvick_button = (code, down) => {
      window.sentKeys.push([code, down]);
      send(code, down);
    };
  });
}

// Fingers on a touch screen, several at once (Chromium's touch events through its DevTools
// protocol). Each finger is named by the key it presses; after every touch the driver waits
// until the page has handed the game the keys it should.
async function touchDriver(page) {
  const cdp = await page.createCDPSession();
  const places = await controlPlaces(page);
  await watchSentKeys(page);
  const fingers = new Map();
  let nextId = 1;
  let expected = 0;
  const point = ({ x, y, id }) => ({ x, y, id });
  // Starts and moves list every finger on the screen; an end lists the fingers lifted.
  const send = async (type, keys, lifted = []) => {
    await cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? lifted.map(point) : [...fingers.values()].map(point),
    });
    expected += keys;
    await page.waitForFunction((count) => window.sentKeys.length >= count, { timeout: 5000 },
                               expected);
  };
  return {
    down: async (key) => {
      const [x, y] = places[key];
      fingers.set(key, { x, y, id: nextId++ });
      await send('touchStart', 1);
    },
    up: async (key) => {
      const finger = fingers.get(key);
      fingers.delete(key);
      await send('touchEnd', 1, [finger]);
    },
    // Slides in small steps, as a finger does; the key changes once on the way.
    slide: async (from, to) => {
      const finger = fingers.get(from);
      const [x0, y0] = [finger.x, finger.y];
      const [x1, y1] = places[to];
      fingers.delete(from);
      fingers.set(to, finger);
      for (let step = 1; step <= 4; step += 1) {
        finger.x = x0 + ((x1 - x0) * step) / 4;
        finger.y = y0 + ((y1 - y0) * step) / 4;
        await send('touchMove', step === 4 ? 2 : 0);
      }
    },
    sent: () => page.evaluate(() => window.sentKeys),
  };
}

// Plays a frame_script script in the page, pressing keys through the driver (the keyboard
// unless given); returns each shot by name.
async function pageShots(page, script, driver = keyboardDriver(page)) {
  const shots = {};
  let pending = 0;
  let last = null;
  for (const action of script) {
    const [verb, value, other] = action.split(':');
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
      await driver.down(value);
    } else if (verb === 'up') {
      await driver.up(value);
    } else if (verb === 'slide') {
      await driver.slide(value, other);
    } else if (verb === 'shot') {
      shots[value] = last;
    } else if (verb === 'picture' && options['phone-picture']) {
      await page.screenshot({ path: options['phone-picture'] });
    }
  }
  return shots;
}

// Compares a page's shots with the desktop's: the title exactly, the rest with the blending
// tolerance; every step must have changed the picture.
function assertSameShots(shots, reference) {
  const names = Object.keys(reference);
  for (const name of names) {
    assertSamePicture(shots[name], reference[name], name, name === 'title' ? 0 : kBlendTolerance);
  }
  for (let i = 1; i < names.length; i += 1) {
    check(differingPixels(reference[names[i]], reference[names[i - 1]], kBlendTolerance) > 0,
          `${names[i]} looks the same as ${names[i - 1]}`);
  }
}

// Phones and a tablet as Chromium emulates them: CSS pixels, device pixels per CSS pixel.
const devices = {
  phone: { width: 390, height: 844, deviceScaleFactor: 3 },
  android: { width: 412, height: 915, deviceScaleFactor: 2.625 },
  small: { width: 375, height: 667, deviceScaleFactor: 2 },
  tablet: { width: 768, height: 1024, deviceScaleFactor: 2 },
};
function touchViewport(device, landscape = false) {
  const { width: w, height: h, deviceScaleFactor } = devices[device];
  return { width: landscape ? h : w, height: landscape ? w : h, deviceScaleFactor,
           isMobile: true, hasTouch: true, isLandscape: landscape };
}

// The scripts of a run: the title, a start, the intro texts one by one.
const press = (key, after) => [`down:${key}`, 'frames:1', `up:${key}`, `frames:${after}`];
function introScript(start, texts) {
  const script = ['frames:2', 'shot:title', ...press(start, 60), 'shot:intro1'];
  for (let text = 2; text <= texts; text += 1) {
    // The first press finishes the typing, the second opens the next text.
    script.push(...press('Space', 1), ...press('Space', 60), `shot:intro${text}`);
  }
  return script;
}

// ---------------------------------------------------------------------------------------------
// The tests.

// Each test runs in Chromium unless it names the engines it runs in.
const tests = [];
function test(name, body, engines = ['chromium']) {
  tests.push({ name, body, engines });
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
  check(live.problems.length === 0, live.problems.join('\n'));
  await live.close();
}, ['chromium', 'firefox']);

test('keys start a run, Space reads the intro texts, arrows walk as on the desktop', async () => {
  const script = introScript('Return', 5);
  script.push('down:Up', 'frames:45', 'up:Up', 'frames:20', 'shot:walk1');
  script.push('down:Left', 'frames:45', 'up:Left', 'frames:20', 'shot:walk2');
  script.push('down:Down', 'frames:30', 'up:Down', 'frames:20', 'shot:walk3');
  const reference = desktopShots(script);
  const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`);
  await waitForGame(page);
  const shots = await pageShots(page, script);
  await page.close();
  assertSameShots(shots, reference);
}, ['chromium', 'firefox']);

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
       // The browser's warnings of objects of the lost context deleted through the new one.
       const countForeignDeletes = (page) => {
         page.foreignDeletes = 0;
         page.on('console', (message) => {
           if (message.text().includes('object does not belong to this context')) {
             page.foreignDeletes += 1;
           }
         });
       };

       // With fixed frames: after the context came back the picture is the desktop's paused
       // frame, every picture of it loaded anew.
       const script = [...intoTheWarehouse, 'leave', 'frames:1', 'shot:paused'];
       const reference = desktopShots(script).paused;
       const fixed = await openPage(`?seed=${seed}&frame_ms=${frameMs}`);
       countForeignDeletes(fixed);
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
       check(fixed.foreignDeletes === 0, `${fixed.foreignDeletes} warnings of foreign deletes`);
       await fixed.close();

       // With the browser's frames: the frames and the sound stop at once, keys do nothing
       // meanwhile, and after the restore the page draws the paused game again.
       const page = await openPage(`?seed=${seed}`, { viewport: { width: 600, height: 560 } });
       countForeignDeletes(page);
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
       check(later.sound === 'suspended', `sound ${later.sound} after a key without a context`);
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
       check(page.foreignDeletes === 0, `${page.foreignDeletes} warnings of foreign deletes`);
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
         // The page's own scripts: missing, or one it imports, or sent under a type browsers
         // refuse for modules (in a browser context of its own, whose HTTP cache holds no
         // earlier answer).
         { hide: '/page.js', expect: 'page.js' },
         { hide: '/app.js', expect: 'page.js' },
         { type: 'text/plain', expect: 'JavaScript' },
       ];
       const javascript = contentTypes['.js'];
       for (const item of cases) {
         hidden.clear();
         if (item.hide) {
           hidden.add(item.hide);
         }
         const context = item.type ? await browser.createBrowserContext() : browser;
         if (item.type) {
           contentTypes['.js'] = item.type;
         }
         // The files as the server has them, not as an earlier test's visit keeps them.
         const page = await openPage('', { before: item.before, bypassWorker: true, context });
         try {
           await page.waitForFunction(() => !document.getElementById('message').hidden,
                                      { timeout: 30000 });
         } catch {
           throw new Error(`no message when ${item.hide || item.type || item.expect} is missing`);
         } finally {
           hidden.clear();
           contentTypes['.js'] = javascript;
         }
         const state = await page.evaluate(() => ({
           text: document.getElementById('message').textContent,
           canvas: !document.getElementById('canvas').hidden,
           loading: !document.getElementById('loading').hidden,
         }));
         await page.close();
         if (item.type) {
           await context.close();
         }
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
  const ask = (path, method) => new Promise((done, reject) => {
    httpRequest(`${local.url}${path.slice(1)}`, { method }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => done({ status: response.statusCode, body,
                                      length: response.headers['content-length'],
                                      type: response.headers['content-type'] }));
    }).on('error', reject).end();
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
      const answer = await ask(item.path, 'GET');
      check(answer.status === item.status,
            `${item.path}: status ${answer.status}, expected ${item.status}`);
      if (item.body) {
        check(answer.body === item.body, `${item.path}: body ${answer.body}`);
      } else {
        check(!/secret|key/.test(answer.body), `${item.path}: answered ${answer.body}`);
      }
      // HEAD is answered as GET, headers and all, without the body.
      const head = await ask(item.path, 'HEAD');
      check(head.status === item.status && head.body === '' &&
            head.type === answer.type && head.length === answer.length,
            `HEAD ${item.path}: ${JSON.stringify(head)}, GET answered ${JSON.stringify(answer)}`);
    }
  } finally {
    local.server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});


// ---------------------------------------------------------------------------------------------
// Phones and tablets.

test('a phone plays with touches only: picture tap, action button, pad, as on the desktop',
     async () => {
       // A tap on the picture starts a run; three intro texts; then, with a finger on the pad's
       // up arm, another taps the action button through the last two, and the player walks up
       // once they are gone. A tap on the picture during play changes nothing (the player walks
       // on); the finger on the pad slides from up to left and lifts.
       const script = introScript('Tab', 3);
       script.push('picture', 'down:Up', 'frames:3');
       for (let text = 4; text <= 5; text += 1) {
         script.push(...press('Space', 1), ...press('Space', 60), `shot:intro${text}`);
       }
       script.push('frames:20', 'shot:walk1', ...press('Tab', 10), 'shot:tapped', 'slide:Up:Left',
                   'frames:45', 'shot:slide', 'up:Left', 'frames:20', 'shot:walk2', 'down:Down',
                   'frames:30', 'up:Down', 'frames:20', 'shot:walk3');
       const reference = desktopShots(keyboardScript(script));
       const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`,
                                   { viewport: touchViewport('phone') });
       await waitForGame(page);
       const fingers = await touchDriver(page);
       const shots = await pageShots(page, script, fingers);
       // Exactly the script's keys, in its order, two fingers at once included; the slide
       // releases up before it presses left.
       const controls = await page.evaluate(() => window.Module.controls);
       const expected = keyboardScript(script).flatMap((action) => {
         const [verb, key] = action.split(':');
         return verb === 'down' || verb === 'up' ?
           [[controls[controlOfKey[key]], verb === 'down' ? 1 : 0]] : [];
       });
       const sent = await fingers.sent();
       check(JSON.stringify(sent) === JSON.stringify(expected),
             `keys handed to the game: ${JSON.stringify(sent)}`);
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
       assertSameShots(shots, reference);
     });

test('phones and tablets upright and on their side: picture and controls fit, apart', async () => {
  // The picture's width in device pixels: a whole multiple of 512 where that fills three
  // quarters of its room, else as wide as the room lets it be.
  const cases = [
    { device: 'phone', landscape: false, pictureWidth: 1024 },
    { device: 'phone', landscape: true, pictureWidth: 1024 },
    { device: 'android', landscape: false, pictureWidth: 1024 },
    { device: 'android', landscape: true, pictureWidth: 1024 },
    // 1 x (256 CSS px of 375) would be under three quarters: the picture fills the width.
    { device: 'small', landscape: false, pictureWidth: 750 },
    { device: 'small', landscape: true, pictureWidth: 512 },
    { device: 'tablet', landscape: false, pictureWidth: 1536 },
    { device: 'tablet', landscape: true, pictureWidth: 1024 },
    // A notch and rounded corners: everything stays in the safe area.
    { device: 'phone', landscape: false, pictureWidth: 1024,
      insets: { top: 47, bottom: 34, left: 0, right: 0 } },
    { device: 'phone', landscape: true, pictureWidth: 1024,
      insets: { top: 0, bottom: 21, left: 47, right: 47 } },
  ];
  for (const item of cases) {
    const what = `${item.device} ${item.landscape ? 'on its side' : 'upright'}` +
                 (item.insets ? ' with a notch' : '');
    const page = await openPage('', { viewport: touchViewport(item.device, item.landscape),
                                      insets: item.insets });
    await waitForGame(page);
    const facts = await page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
                 height: r.height };
      };
      const controls = ['up', 'down', 'left', 'right', 'action', 'pause', 'mute',
                        'fullscreen'].map((id) => {
        const element = document.getElementById(id);
        return { id, label: element.getAttribute('aria-label'), box: box(element),
                 shown: element.offsetParent !== null };
      });
      return {
        ratio: window.devicePixelRatio,
        view: { width: window.innerWidth, height: window.innerHeight },
        canvas: box(document.getElementById('canvas')),
        dpad: box(document.getElementById('dpad')),
        buttons: box(document.getElementById('buttons')),
        controls,
        rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
        legend: document.getElementById('legend').offsetParent !== null,
      };
    });
    const { canvas, view, ratio } = facts;
    // The room: the screen less the safe area's insets.
    const safe = { top: 0, bottom: 0, left: 0, right: 0, ...item.insets };
    const room = { left: safe.left, top: safe.top, right: view.width - safe.right,
                   bottom: view.height - safe.bottom };
    const inside = (b) => b.left >= room.left - 0.01 && b.top >= room.top - 0.01 &&
                          b.right <= room.right + 0.01 && b.bottom <= room.bottom + 0.01;
    const apart = (a, b) => a.right <= b.left + 0.01 || b.right <= a.left + 0.01 ||
                            a.bottom <= b.top + 0.01 || b.bottom <= a.top + 0.01;
    check(Math.abs(canvas.width * ratio - item.pictureWidth) < 0.6,
          `${what}: picture ${canvas.width * ratio} device pixels wide, not ${item.pictureWidth}`);
    check(Math.abs(canvas.width / canvas.height - 512 / 480) < 0.01,
          `${what}: picture ${canvas.width} x ${canvas.height} out of proportion`);
    check(facts.rendering === 'pixelated', `${what}: image-rendering ${facts.rendering}`);
    check(inside(canvas), `${what}: picture ${JSON.stringify(canvas)} leaves the safe screen`);
    const labels = { fullscreen: 'Full screen' };
    for (const control of facts.controls) {
      check(control.shown, `${what}: no ${control.id} control`);
      check(control.label === (labels[control.id] ||
                               control.id[0].toUpperCase() + control.id.slice(1)),
            `${what}: ${control.id} is named ${control.label}`);
      check(control.box.width >= 48 && control.box.height >= 48,
            `${what}: ${control.id} is ${control.box.width} x ${control.box.height}`);
      check(inside(control.box), `${what}: ${control.id} leaves the safe screen`);
      check(apart(control.box, canvas), `${what}: ${control.id} lies over the picture`);
      for (const other of facts.controls.filter((c) => c.id !== control.id)) {
        check(apart(control.box, other.box), `${what}: ${control.id} lies over ${other.id}`);
      }
    }
    check(!facts.legend, `${what}: the keyboard legend is shown with the touch controls`);
    if (item.landscape) {
      check(facts.dpad.right <= canvas.left && facts.buttons.left >= canvas.right,
            `${what}: the pad and the buttons are not left and right of the picture`);
      check(Math.abs((canvas.left - room.left) - (room.right - canvas.right)) <= 1,
            `${what}: the picture is not centred`);
    } else {
      check(canvas.top <= room.top + 0.01 && facts.dpad.top >= canvas.bottom &&
            facts.buttons.top >= canvas.bottom,
            `${what}: the picture is not on top with the controls below it`);
    }

    // A swipe scrolls nothing; a double tap zooms nothing; nor does a long press open a menu.
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type,
                                                                           touchPoints: points });
    const spots = [[view.width / 2, view.height - 4], [canvas.left + 20, canvas.top + 20],
                   [facts.dpad.left + 4, facts.dpad.top + 4]];
    for (const [x, y] of spots) {
      await touch('touchStart', [{ x, y }]);
      for (let step = 1; step <= 6; step += 1) {
        await touch('touchMove', [{ x: x + step, y: Math.max(1, y - step * 40) }]);
      }
      await touch('touchEnd', []);
      for (let tap = 0; tap < 2; tap += 1) {
        await touch('touchStart', [{ x, y }]);
        await touch('touchEnd', []);
      }
    }
    await new Promise((done) => setTimeout(done, 600));
    const after = await page.evaluate(() => ({
      scrolled: window.scrollX + window.scrollY + document.scrollingElement.scrollTop,
      scale: window.visualViewport.scale,
      offset: window.visualViewport.offsetLeft + window.visualViewport.offsetTop,
      menu: (() => {
        const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        document.getElementById('action').dispatchEvent(event);
        const picture = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        document.getElementById('canvas').dispatchEvent(picture);
        return !event.defaultPrevented || !picture.defaultPrevented;
      })(),
      selectable: ['canvas', 'action', 'dpad'].some((id) =>
        getComputedStyle(document.getElementById(id)).userSelect !== 'none'),
      touchAction: getComputedStyle(document.body).touchAction,
    }));
    check(after.scrolled === 0 && after.offset === 0, `${what}: the page scrolled`);
    check(after.scale === 1, `${what}: the page zoomed to ${after.scale}`);
    check(!after.menu, `${what}: a context menu is allowed`);
    check(!after.selectable, `${what}: text can be selected`);
    check(after.touchAction === 'none', `${what}: touch-action ${after.touchAction}`);
    check(page.problems.length === 0, `${what}: ${page.problems.join('\n')}`);
    await page.close();
  }
});

test('the page turns with the phone and follows the visible viewport', async () => {
  const page = await openPage('', { viewport: touchViewport('phone') });
  await waitForGame(page);
  const measure = () => page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const d = document.getElementById('dpad').getBoundingClientRect();
    return { width: c.width, top: c.top, left: c.left, padRight: d.right };
  });
  const upright = await measure();
  await page.setViewport(touchViewport('phone', true));
  await page.waitForFunction((left) =>
    document.getElementById('canvas').getBoundingClientRect().left !== left,
  { timeout: 5000 }, upright.left);
  const side = await measure();
  check(side.padRight <= side.left, 'turned, the pad is not left of the picture');
  check(Math.abs(side.width - upright.width) < 1, 'turned, the picture changed its scale');
  await page.close();
});

test('touch controls: shown on a touch screen, hidden by a key, shown again by a touch',
     async () => {
       const page = await openPage('', { viewport: touchViewport('android') });
       await waitForGame(page);
       const shown = () => page.evaluate(() => ({
         pad: !document.getElementById('dpad').hidden,
         buttons: !document.getElementById('buttons').hidden,
         legend: !document.getElementById('legend').hidden,
         width: document.getElementById('canvas').getBoundingClientRect().width,
       }));
       const first = await shown();
       check(first.pad && first.buttons && !first.legend, 'no touch controls on a touch screen');
       await page.keyboard.press('ArrowUp');
       const keyed = await shown();
       check(!keyed.pad && !keyed.buttons && keyed.legend,
             'the touch controls stay after a key press');
       const legendInside = await page.evaluate(() => {
         const r = document.getElementById('legend').getBoundingClientRect();
         return r.left >= 0 && r.right <= window.innerWidth && r.bottom <= window.innerHeight;
       });
       check(legendInside, 'the keyboard legend runs off the screen');
       await page.touchscreen.tap(200, 880);
       const touched = await shown();
       check(touched.pad && touched.buttons && !touched.legend,
             'a touch does not bring the controls back');
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
     });

test('sound starts with the first tap or key under strict autoplay rules', async () => {
  // The page's audio context reports its own state on the console, from a script that runs
  // before the page's; nothing is evaluated in the page before the first gesture, since the
  // test driver's own calls count as gestures. The policy is the one browsers apply to web
  // pages: sound after the page's first gesture. (This Chromium's "user-gesture-required"
  // lets an audio context run at once: it governs media elements, not Web Audio.)
  const strict = await launchChromium(['--autoplay-policy=document-user-activation-required']);
  try {
    for (const gesture of ['tap', 'key']) {
      const page = await strict.newPage();
      const states = [];
      let ready = false;
      page.on('console', (message) => {
        const text = message.text();
        if (text.startsWith('audio context: ')) {
          states.push(text.slice(15));
        } else if (text === 'game ready') {
          ready = true;
        }
      });
      await page.setViewport(touchViewport('phone'));
      await page.evaluateOnNewDocument(() => {
        const Original = window.AudioContext;
        window.AudioContext = class extends Original {
          constructor(...args) {
            super(...args);
            console.log(`audio context: ${this.state}`);
            this.addEventListener('statechange', () => console.log(`audio context: ${this.state}`));
          }
        };
        const timer = setInterval(() => {
          if (window.Module && typeof window.Module._tarvick_frames === 'function') {
            clearInterval(timer);
            console.log('game ready');
          }
        }, 50);
      });
      await page.goto(server.url, { waitUntil: 'load' });
      const until = async (condition, what) => {
        const end = Date.now() + 30000;
        while (!condition()) {
          check(Date.now() < end, `${gesture}: ${what}; states ${JSON.stringify(states)}`);
          await new Promise((done) => setTimeout(done, 50));
        }
      };
      await until(() => ready && states.length > 0, 'no audio context');
      await new Promise((done) => setTimeout(done, 1000));
      check(JSON.stringify(states) === '["suspended"]',
            `${gesture}: before any gesture the audio context went ${JSON.stringify(states)}`);
      if (gesture === 'tap') {
        await page.touchscreen.tap(195, 100);
      } else {
        await page.keyboard.press('Space');
      }
      await until(() => states[states.length - 1] === 'running', 'the audio context stays off');
      await page.close();
    }
  } finally {
    await strict.close();
  }
});

test('M and the mute button mute the sound, remembered over a reload; M starts no run',
     async () => {
       const reference = desktopShots(['frames:2', 'down:M', 'up:M', 'frames:30', 'shot:title']);
       const context = await browser.createBrowserContext();
       try {
         const query = `?seed=${seed}&frame_ms=${frameMs}`;
         const page = await openPage(query, { viewport: touchViewport('phone'), context });
         await waitForGame(page);
         // The game keeps its settings under a key of the page's storage, its only one.
         const state = () => page.evaluate(() => {
           const keys = Object.keys(window.localStorage);
           return {
             button: document.getElementById('mute').getAttribute('aria-pressed'),
             keys: keys.length,
             kept: keys.length === 1 ? window.localStorage.getItem(keys[0]) : null,
           };
         });
         const before = await state();
         check(before.button === 'false' && before.keys === 0,
               `a new visitor's sound: ${JSON.stringify(before)}`);
         await framesAndPicture(page, 2);
         await page.keyboard.press('KeyM');
         const title = await framesAndPicture(page, 30);
         assertSamePicture(title, reference.title, 'the title after M');
         const muted = await state();
         check(muted.button === 'true' && /^muted=true$/m.test(muted.kept),
               `after M: ${JSON.stringify(muted)}`);

         await page.reload({ waitUntil: 'load' });
         await waitForGame(page);
         const reloaded = await state();
         check(reloaded.button === 'true', 'the page forgot the mute over a reload');

         // The page's button, with a finger; keys hide the touch controls, so a tap shows
         // them first.
         await page.touchscreen.tap(195, 800);
         const fingers = await touchDriver(page);
         await fingers.down('M');
         await fingers.up('M');
         await framesAndPicture(page, 1);
         const unmuted = await state();
         check(unmuted.button === 'false' && /^muted=false$/m.test(unmuted.kept),
               `after the mute button: ${JSON.stringify(unmuted)}`);
         check(page.problems.length === 0, page.problems.join('\n'));
         await page.close();
       } finally {
         await context.close();
       }
     });

test('the pause button pauses the warehouse and plays on; on the title it does nothing',
     async () => {
       const title = desktopShots(['frames:2', 'down:P', 'up:P', 'frames:30', 'shot:title']);
       const script = ['frames:2', ...press('Tab', 60), 'shot:before', ...press('P', 2),
                       'shot:paused', 'frames:60', 'shot:still', ...press('P', 30), 'shot:after'];
       const reference = desktopShots(script);
       const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`,
                                   { viewport: touchViewport('phone') });
       await waitForGame(page);
       const fingers = await touchDriver(page);
       // A command, not a button: the title does not start a run on it.
       await fingers.down('P');
       await fingers.up('P');
       assertSamePicture(await framesAndPicture(page, 32), title.title, 'the title after P');
       await page.reload({ waitUntil: 'load' });
       await waitForGame(page);
       const shots = await pageShots(page, script, await touchDriver(page));
       const paused = await page.evaluate(() => window.Module._tarvick_paused());
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
       for (const name of ['before', 'paused', 'still', 'after']) {
         assertSamePicture(shots[name], reference[name], name, kBlendTolerance);
       }
       check(differingPixels(reference.paused, reference.before, kBlendTolerance) > 0 &&
             differingPixels(reference.paused, reference.still) === 0,
             'the desktop\'s warehouse did not pause on P');
       check(differingPixels(reference.after, reference.still, kBlendTolerance) > 0,
             'the desktop\'s warehouse did not play on after P');
       check(paused === 0, 'still paused after the second tap');
     });

test('keys changed in the pause menu: kept over a reload, named by the legend; touch still walks',
     async () => {
       const context = await browser.createBrowserContext();
       try {
         const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`,
                                     { viewport: touchViewport('phone'), context });
         await waitForGame(page);
         const frames = (count) => page.evaluate((n) => window.Module._tarvick_frames(n), count);
         const key = async (name) => {
           await page.keyboard.press(name);
           await frames(2);
         };
         const legend = () => page.evaluate(() => document.getElementById('keys').textContent);
         check((await legend()).startsWith('↑←↓→/WASD walk'), `the legend at first: ${await legend()}`);
         // A run, its menu, the controls page, walking up given K.
         await frames(2);
         await key('Enter');
         await frames(10);
         await key('KeyP');
         check(await page.evaluate(() => window.Module._tarvick_paused()) === 1, 'no menu on P');
         await key('ArrowDown');
         await key('ArrowDown');
         await key('Space');
         await key('Space');
         await key('KeyK');
         const kept = await page.evaluate(
           () => window.localStorage.getItem('tarvick/Tarvick/settings.txt'));
         check(/^keys\.walk_up=k,up$/m.test(kept || ''), `kept: ${kept}`);
         check((await legend()).startsWith('K←↓→/↑ASD walk'), `the legend after: ${await legend()}`);

         await page.reload({ waitUntil: 'load' });
         await waitForGame(page);
         await frames(1);
         check((await legend()).startsWith('K←↓→/↑ASD walk'),
               `the legend after a reload: ${await legend()}`);
         check(await page.evaluate(() => window.Module.keys.walk_up) === 'K, Up arrow',
               'the game forgot the key over a reload');

         // The touch controls press the game's buttons: the pad's up arm walks as before. Keys
         // hide the controls, so a tap shows them first.
         await page.touchscreen.tap(195, 800);
         const fingers = await touchDriver(page);
         await fingers.down('Tab');
         await fingers.up('Tab');
         await frames(60);
         for (let text = 0; text < 12; text += 1) {
           await fingers.down('Space');
           await fingers.up('Space');
           await frames(70);
         }
         const before = await framesAndPicture(page, 1);
         await fingers.down('Up');
         const after = await framesAndPicture(page, 30);
         await fingers.up('Up');
         check(differingPixels(before, after) > 1000, 'the pad\'s up arm did not walk');
         check(page.problems.length === 0, page.problems.join('\n'));
         await page.close();
       } finally {
         await context.close();
       }
     });

test('a pad plugged in after the page loaded starts a run, confirms and walks', async () => {
  // The browser's Gamepad API, faked before the page loads: no pad until the test plugs one in,
  // in the browser's standard layout (0 bottom, 1 right face button, 12 to 15 the d-pad).
  const fake = () => {
    const pads = [];
    window.fakePad = {
      plug() {
        pads[0] = { id: 'Test Pad (STANDARD GAMEPAD)', index: 0, connected: true,
                    mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false,
                                                                 value: 0 })) };
        const event = new Event('gamepadconnected');
        Object.defineProperty(event, 'gamepad', { value: pads[0] });
        window.dispatchEvent(event);
      },
      set(button, down) {
        pads[0].buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pads[0].timestamp += 1;
      },
    };
    Object.defineProperty(navigator, 'getGamepads', { value: () => pads.slice() });
  };
  // The pad's buttons as the keys of the desktop's script.
  const padButtons = { Return: 0, Space: 1, Up: 12, Down: 13, Left: 14, Right: 15 };
  const padDriver = (page) => ({
    down: (key) => page.evaluate((b) => window.fakePad.set(b, true), padButtons[key]),
    up: (key) => page.evaluate((b) => window.fakePad.set(b, false), padButtons[key]),
  });
  const script = introScript('Return', 5);
  script.push('down:Up', 'frames:45', 'up:Up', 'frames:20', 'shot:walk1');
  script.push('down:Left', 'frames:45', 'up:Left', 'frames:20', 'shot:walk2');
  const reference = desktopShots(script);
  const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`,
                              { viewport: touchViewport('tablet', true), before: fake });
  await waitForGame(page);
  await framesAndPicture(page, 1);
  await page.evaluate(() => window.fakePad.plug());
  // The game opens the pad in its next frame; the script's first frames are title frames.
  const shots = await pageShots(page, script, padDriver(page));
  const hidden = await page.evaluate(() => document.getElementById('dpad').hidden);
  check(hidden, 'the touch controls stay with a pad in use');
  check(page.problems.length === 0, page.problems.join('\n'));
  await page.close();
  assertSameShots(shots, reference);
});

test('Firefox at a phone\'s size: a tap on the picture starts a run', async () => {
  const reference = desktopShots(['frames:2', 'shot:title', 'down:Tab', 'up:Tab',
                                  'frames:60', 'shot:intro1']);
  const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`,
                              { viewport: { width: 390, height: 844, hasTouch: true } });
  await waitForGame(page);
  assertSamePicture(await framesAndPicture(page, 2), reference.title, 'title');
  const [x, y] = (await controlPlaces(page)).Tab;
  await page.touchscreen.tap(x, y);
  const shown = await page.evaluate(() => !document.getElementById('dpad').hidden);
  check(shown, 'a touch does not show the touch controls');
  assertSamePicture(await framesAndPicture(page, 60), reference.intro1, 'intro1', kBlendTolerance);
  check(page.problems.length === 0, page.problems.join('\n'));
  await page.close();
}, ['firefox']);

test('the sounds the page makes at start are the desktop\'s: same files, same levels, no clipping',
     async () => {
       const page = await openPage('');
       await waitForGame(page);
       const names = readdirSync(join(desktop, 'content')).filter((name) => name.endsWith('.wav'));
       check(names.length > 0, 'the desktop build has no sounds');
       const level = (samples) => {
         let energy = 0;
         let peak = 0;
         for (const v of samples) {
           energy += v * v;
           peak = Math.max(peak, Math.abs(v));
         }
         return { rms: 10 * Math.log10(energy / samples.length / 32768 / 32768), peak };
       };
       const samplesOf = (bytes) => {
         check(bytes.toString('latin1', 0, 4) === 'RIFF' && bytes.readUInt32LE(40) ===
               bytes.length - 44, 'not a plain 44-byte-header WAVE file');
         const out = [];
         for (let i = 44; i + 1 < bytes.length; i += 2) {
           out.push(bytes.readInt16LE(i));
         }
         return out;
       };
       let differing = 0;
       for (const name of names) {
         const base64 = await page.evaluate((file) => {
           const bytes = window.Module.FS.readFile(`content/${file}`);
           let text = '';
           for (let i = 0; i < bytes.length; i += 0x8000) {
             text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
           }
           return btoa(text);
         }, name);
         const made = Buffer.from(base64, 'base64');
         const shipped = readFileSync(join(desktop, 'content', name));
         check(made.length === shipped.length,
               `${name}: ${made.length} bytes, not ${shipped.length}`);
         if (!made.equals(shipped)) {
           differing += 1;
         }
         const a = level(samplesOf(made));
         const b = level(samplesOf(shipped));
         check(Math.abs(a.rms - b.rms) <= 0.5,
               `${name}: ${a.rms.toFixed(2)} dB, not ${b.rms.toFixed(2)}`);
         check(a.peak < 32767, `${name} clips`);
       }
       check(differing === 0, `${differing} of ${names.length} sounds differ from the desktop's`);
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
     }, ['chromium', 'firefox']);

// ---------------------------------------------------------------------------------------------
// The page as an app: installable, offline, full screen by touch, the screen kept awake, and
// accessible.

// A copy of the site served at an address of its own: its service worker and caches are its own
// too, apart from the other tests'. `redirects` as serve() takes them.
async function siteCopy(redirects = new Map()) {
  const dir = mkdtempSync(join(tmpdir(), 'tarvick-app-'));
  cpSync(site, dir, { recursive: true });
  const served = await serve(dir, 0, new Set(), redirects);
  return {
    dir,
    url: served.url,
    close: () => {
      served.server.close();
      served.server.closeAllConnections();
    },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// Waits until the page is under its service worker, with this version's files kept.
async function waitForWorker(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                             { timeout: 60000 });
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

test('installable: no error from Chromium\'s own check; the manifest\'s icons at their sizes',
     async () => {
       // In the browser's default context: another context counts as incognito.
       const copy = await siteCopy();
       const page = await openPage('', { base: copy.url });
       try {
         await waitForGame(page);
         await waitForWorker(page);
         check(page.problems.length === 0, page.problems.join('\n'));
         const cdp = await page.createCDPSession();
         const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
         check(installabilityErrors.length === 0,
               `installability errors: ${JSON.stringify(installabilityErrors)}`);
         const manifest = JSON.parse(readFileSync(join(copy.dir, 'manifest.json'), 'utf8'));
         check(manifest.display === 'fullscreen' && manifest.name === 'Tarvick' &&
               manifest.id && manifest.start_url && manifest.scope,
               `manifest ${JSON.stringify(manifest)}`);
         const purposes = new Set();
         for (const icon of manifest.icons) {
           const picture = decodePng(readFileSync(join(copy.dir, icon.src)));
           check(`${picture.width}x${picture.height}` === icon.sizes,
                 `${icon.src} is ${picture.width} x ${picture.height}, not ${icon.sizes}`);
           purposes.add(`${icon.purpose} ${icon.sizes}`);
         }
         for (const wanted of ['any 192x192', 'any 512x512', 'maskable 512x512']) {
           check(purposes.has(wanted), `no ${wanted} icon`);
         }
       } finally {
         await page.close();
         copy.close();
         copy.remove();
       }
     });

// A page that went offline after its first visit: reloaded, it shows the title, and a tap on
// the picture starts a run. In Firefox the server also stops.
async function offlineReload(copy, page) {
  await waitForGame(page);
  await waitForWorker(page);
  if (firefox) {
    await page.setOfflineMode(true).catch(() => {});
  } else {
    await page.setOfflineMode(true);
  }
  copy.close();
  await page.reload({ waitUntil: 'load' });
  await waitForGame(page);
  const box = await page.$eval('#canvas', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  check(await page.evaluate(() => window.Module.playing === false), 'not on the title');
  await page.mouse.click(box[0], box[1]);
  await page.waitForFunction(() => window.Module.playing === true, { timeout: 10000 });
}

test('offline: after a first visit the page reloads without a network and a tap starts a run',
     async () => {
       // Also from a host that sends /index.html to ./ (the page's address), as some do.
       for (const redirects of [new Map(), new Map([['/index.html', './']])]) {
         const copy = await siteCopy(redirects);
         const page = await openPage('', { base: copy.url });
         try {
           await offlineReload(copy, page);
           check(page.problems.length === 0,
                 `${redirects.size ? 'redirecting host: ' : ''}${page.problems.join('\n')}`);
         } finally {
           await page.close();
           copy.remove();
         }
       }
     }, ['chromium', 'firefox']);

test('a first visit offers no new version: there is no earlier one', async () => {
  const copy = await siteCopy();
  const page = await openPage('', { base: copy.url });
  try {
    await waitForGame(page);
    await waitForWorker(page);
    // Its cache kept, the worker has taken the page over; its events have all come.
    await page.waitForFunction(async () => (await caches.keys()).length === 1,
                               { timeout: 30000 });
    await sleep(2000);
    const offer = await page.$eval('#update', (button) => !button.hidden);
    check(!offer, 'the first visit offers "A new version of Tarvick is ready"');
    check(page.problems.length === 0, page.problems.join('\n'));
  } finally {
    await page.close();
    copy.close();
    copy.remove();
  }
}, ['chromium', 'firefox']);

// Rebuilds a copy of the site as the next version, as a build would: another version in the
// page, a program that differs (a custom section appended to the .wasm), and a worker that
// lists the new files' hashes and a new cache.
function nextVersion(dir, from, to) {
  const worker = join(dir, 'worker.js');
  let text = readFileSync(worker, 'utf8');
  const change = (name, edit) => {
    const before = readFileSync(join(dir, name));
    const after = edit(before);
    writeFileSync(join(dir, name), after);
    text = text.replace(sha256(before), sha256(after));
  };
  change('index.html', (bytes) => Buffer.from(bytes.toString('utf8')
    .replace(`Tarvick ${from}`, `Tarvick ${to}`)));
  const section = Buffer.concat([Buffer.from([0, 9, 4]), Buffer.from('next'),
                                 Buffer.from(to.padEnd(4, ' ').slice(0, 4))]);
  change('tarvick.wasm', (bytes) => Buffer.concat([bytes, section]));
  text = text.replace(/^const version = '[^']*';$/m, `const version = '${to}-next';`);
  writeFileSync(worker, text);
  return statSync(join(dir, 'tarvick.wasm')).size;
}

// The page of a copy of the site, recording in window.programs the size of every program it
// hands WebAssembly.
function openCountingPrograms(copy) {
  return openPage('', {
    base: copy.url,
    before: () => {
      const instantiate = WebAssembly.instantiate;
      window.programs = [];
      WebAssembly.instantiate = function (source, ...rest) {
        window.programs.push(source.byteLength);
        return instantiate.call(this, source, ...rest);
      };
    },
  });
}

test('update: offered on the title and in the pause (asking first), not in play, runs on reload',
     async () => {
       const copy = await siteCopy();
       const page = await openCountingPrograms(copy);
       try {
         await waitForGame(page);
         await waitForWorker(page);
         const from = await page.$eval('#version', (span) => span.textContent.split(' ')[1]);
         const to = from.replace(/\d+$/, (patch) => String(Number(patch) + 1));
         const size = nextVersion(copy.dir, from, to);
         // Reloaded, the page is still this version's, from its cache, and offers the next.
         await page.reload({ waitUntil: 'load' });
         await waitForGame(page);
         check(await page.$eval('#version', (span) => span.textContent) === `Tarvick ${from}`,
               'the reload ran the new version before it was accepted');
         await page.waitForFunction(() => !document.getElementById('update').hidden,
                                    { timeout: 60000 });
         // Offered on the title and in the pause, never during play; in the pause the page
         // asks before it ends the run, and staying keeps it.
         const shown = () => page.evaluate(() => ({
           update: !document.getElementById('update').hidden,
           leave: !document.getElementById('leave').hidden,
           playing: window.Module.playing,
           paused: window.Module._tarvick_paused(),
         }));
         await page.keyboard.press('Enter');
         await page.waitForFunction(() => window.Module.playing === true, { timeout: 10000 });
         let now = await shown();
         check(!now.update, `offered during play: ${JSON.stringify(now)}`);
         await page.keyboard.press('KeyP');
         await page.waitForFunction(() => window.Module.playing === false, { timeout: 10000 });
         now = await shown();
         check(now.update && now.paused === 1, `not offered in the pause: ${JSON.stringify(now)}`);
         await page.click('#update');
         now = await shown();
         check(now.leave && now.paused === 1, `no question in the pause: ${JSON.stringify(now)}`);
         await page.click('#leave-stay');
         await sleep(500);
         now = await shown();
         check(!now.leave && now.update && now.paused === 1 &&
               await page.$eval('#version', (span) => span.textContent) === `Tarvick ${from}`,
               `staying did not keep the run: ${JSON.stringify(now)}`);
         await page.click('#update');
         const reloaded = page.waitForNavigation({ waitUntil: 'load' });
         await page.click('#leave-reload');
         await reloaded;
         await waitForGame(page);
         const after = await page.evaluate(async () => ({
           version: document.getElementById('version').textContent,
           caches: await caches.keys(),
           programs: window.programs,
         }));
         check(after.version === `Tarvick ${to}`, `the page runs ${after.version}`);
         check(JSON.stringify(after.programs) === JSON.stringify([size]),
               `programs run: ${JSON.stringify(after.programs)}, not the new one's ${size} bytes`);
         check(after.caches.length === 1 && /^tarvick-[0-9a-f]{8}-/.test(after.caches[0]) &&
               after.caches[0].endsWith(`-${to}-next`),
               `caches left: ${JSON.stringify(after.caches)}`);
         check(page.problems.length === 0, page.problems.join('\n'));
       } finally {
         await page.close();
         copy.close();
         copy.remove();
       }
     });

test('a worker changed alone names its cache anew', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'tarvick-worker-'));
  try {
    const files = ['index.html', 'config.js', 'tarvick.wasm'];
    for (const name of files) {
      cpSync(join(site, name), join(dir, name));
    }
    const source = new URL('../../web/', import.meta.url).pathname;
    const template = readFileSync(join(source, 'worker.js.in'), 'utf8');
    // The worker the build writes from a template; the version line names its cache.
    const written = (text) => {
      writeFileSync(join(dir, 'worker.js.in'), text);
      execFileSync('cmake', [`-DSITE=${dir}`, '-DVERSION=1.2.3',
                             `-DTEMPLATE=${join(dir, 'worker.js.in')}`,
                             `-DFILES=${files.join(';')}`, '-P', join(source, 'worker.cmake')]);
      const worker = readFileSync(join(dir, 'worker.js'), 'utf8');
      const line = /^const version = '([^']*)';$/m.exec(worker);
      check(line, 'no version line in the worker');
      return line[1];
    };
    const first = written(template);
    check(written(template) === first, 'the same worker named its cache anew');
    const changed = written(template.replace('self.skipWaiting();',
                                             'self.skipWaiting();\n    console.log(1);'));
    check(changed !== first, `a changed worker keeps its cache's name ${first}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a dropped cache is not made anew; the worker steps aside for the server\'s version',
     async () => {
       const copy = await siteCopy();
       const page = await openCountingPrograms(copy);
       try {
         await waitForGame(page);
         await waitForWorker(page);
         const from = await page.$eval('#version', (span) => span.textContent.split(' ')[1]);
         const size = statSync(join(copy.dir, 'tarvick.wasm')).size;
         // The browser drops the cache (short of storage): the same files from the network run.
         await page.evaluate(async () => {
           for (const name of await caches.keys()) {
             await caches.delete(name);
           }
         });
         await page.reload({ waitUntil: 'load' });
         await waitForGame(page);
         let after = await page.evaluate(async () => ({
           programs: window.programs, caches: await caches.keys(),
         }));
         check(JSON.stringify(after.programs) === JSON.stringify([size]),
               `programs run: ${JSON.stringify(after.programs)}`);
         check(after.caches.length === 0, `caches made anew: ${JSON.stringify(after.caches)}`);
         // The server has the next version meanwhile: a reload runs it, whole, and its worker
         // takes over at once with its files kept (the old one has nothing to keep a player on).
         const to = from.replace(/\d+$/, (patch) => String(Number(patch) + 1));
         const nextSize = nextVersion(copy.dir, from, to);
         await page.reload({ waitUntil: 'load' });
         await waitForGame(page);
         after = await page.evaluate(() => ({
           programs: window.programs,
           version: document.getElementById('version').textContent,
         }));
         check(after.version === `Tarvick ${to}` &&
               JSON.stringify(after.programs) === JSON.stringify([nextSize]),
               `the page runs ${after.version}, programs ${JSON.stringify(after.programs)}`);
         await page.waitForFunction(async (wanted) => {
           const names = await caches.keys();
           return navigator.serviceWorker.controller !== null && names.length === 1 &&
                  names[0].endsWith(wanted) &&
                  (await (await caches.open(names[0])).keys()).length > 0;
         }, { timeout: 60000 }, `-${to}-next`);
         check(await page.$eval('#update', (button) => button.hidden),
               'the version running is offered as new');
         check(page.problems.length === 0, page.problems.join('\n'));
       } finally {
         await page.close();
         copy.close();
         copy.remove();
       }
     });

test('a version that cannot start lets the waiting next version take over at once', async () => {
  const copy = await siteCopy();
  let page = await openPage('', { base: copy.url });
  try {
    await waitForGame(page);
    await waitForWorker(page);
    const from = await page.$eval('#version', (span) => span.textContent.split(' ')[1]);
    await page.close();
    const to = from.replace(/\d+$/, (patch) => String(Number(patch) + 1));
    nextVersion(copy.dir, from, to);
    // This browser cannot draw: the version kept fails at its start, and the next one, found on
    // the server, reloads the page without a word from the player.
    page = await openPage('', {
      base: copy.url,
      before: () => { HTMLCanvasElement.prototype.getContext = () => null; },
    });
    await page.waitForFunction((wanted) => {
      const version = document.getElementById('version');
      return version && version.textContent === wanted &&
             !document.getElementById('message').hidden;
    }, { timeout: 60000 }, `Tarvick ${to}`);
    const text = await page.$eval('#message', (m) => m.textContent);
    check(text.includes('WebGL'), `the new version says: ${text}`);
  } finally {
    await page.close();
    copy.close();
    copy.remove();
  }
});

test('two copies of the game on one host keep their own caches, each playing offline',
     async () => {
       // One server, two folders: the second holds the next version.
       const dir = mkdtempSync(join(tmpdir(), 'tarvick-apps-'));
       cpSync(site, join(dir, 'a'), { recursive: true });
       cpSync(site, join(dir, 'b'), { recursive: true });
       const served = await serve(dir);
       const host = {
         close: () => {
           served.server.close();
           served.server.closeAllConnections();
         },
       };
       const pages = [];
       try {
         const first = await openPage('', { base: `${served.url}a/` });
         pages.push(first);
         await waitForGame(first);
         await waitForWorker(first);
         const from = await first.$eval('#version', (span) => span.textContent.split(' ')[1]);
         nextVersion(join(dir, 'b'), from, from.replace(/\d+$/, (n) => String(Number(n) + 1)));
         const second = await openPage('', { base: `${served.url}b/` });
         pages.push(second);
         await waitForGame(second);
         await waitForWorker(second);
         const kept = await first.evaluate(async () => {
           const names = await caches.keys();
           return Promise.all(names.map(async (name) =>
             `${name}: ${(await (await caches.open(name)).keys()).length}`));
         });
         check(kept.length === 2 && kept.every((line) => !/: 0$/.test(line)),
               `caches: ${JSON.stringify(kept)}`);
         // In front again, so that its frames run.
         await first.bringToFront();
         await offlineReload(host, first);
         check(first.problems.length === 0, first.problems.join('\n'));
       } finally {
         for (const page of pages) {
           await page.close();
         }
         host.close();
         rmSync(dir, { recursive: true, force: true });
       }
     });

// Waits until the page is in full screen or out of it, and the browser's fullscreenchange event
// has come: the element changes first, and the page's button and the game hear of it only at
// that event, with a later animation frame. The button's state says the event has come.
async function fullscreenSettled(page, on) {
  await page.waitForFunction((wanted) => (document.fullscreenElement !== null) === wanted,
                             { timeout: 5000 }, on);
  await page.waitForFunction(
      (wanted) => document.getElementById('fullscreen').getAttribute('aria-pressed') === wanted,
      { timeout: 5000 }, on ? 'true' : 'false').catch(() => {});
}

test('full screen by touch: the button enters and follows the browser leaving; hidden without',
     async () => {
       const page = await openPage('', { viewport: touchViewport('phone') });
       await waitForGame(page);
       const button = await page.$('#fullscreen');
       const state = () => page.evaluate(() => ({
         element: document.fullscreenElement === document.documentElement,
         pressed: document.getElementById('fullscreen').getAttribute('aria-pressed'),
         name: document.getElementById('fullscreen').getAttribute('aria-label'),
         shown: document.getElementById('fullscreen').offsetParent !== null,
       }));
       const before = await state();
       check(before.shown && before.name === 'Full screen' && before.pressed === 'false',
             `before: ${JSON.stringify(before)}`);
       await button.tap();
       await fullscreenSettled(page, true);
       const inside = await state();
       check(inside.element && inside.pressed === 'true', `after a tap: ${JSON.stringify(inside)}`);
       // The browser leaves full screen by itself (as on Escape or the back gesture, which
       // headless Chromium does not act on).
       await page.evaluate(() => document.exitFullscreen());
       await fullscreenSettled(page, false);
       const left = await state();
       check(left.pressed === 'false', `after leaving: ${JSON.stringify(left)}`);
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
       // Without the Fullscreen API (iPhone's Safari) there is no button.
       const without = await openPage('', {
         viewport: touchViewport('phone'),
         before: () => {
           Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
         },
       });
       await waitForGame(without);
       const hiddenButton = await without.$eval('#fullscreen', (b) => b.offsetParent === null);
       check(hiddenButton, 'the button is shown without the Fullscreen API');
       await without.close();
     });

// Reads an expression in the page as a script of its own would, without the user gesture that
// puppeteer's evaluate lends (with it the page could go full screen whatever a key did).
async function plainEvaluate(cdp, expression) {
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
    expression, returnByValue: true, userGesture: false,
  });
  check(!exceptionDetails, `${expression}: ${JSON.stringify(exceptionDetails)}`);
  return result.value;
}
async function plainWait(cdp, expression, what, ms = 5000) {
  const until = Date.now() + ms;
  while (!(await plainEvaluate(cdp, expression))) {
    check(Date.now() < until, what);
    await sleep(50);
  }
}

test('full screen follows the keys the player gives it and the menu; the menu shows the page\'s',
     async () => {
       const context = await browser.createBrowserContext();
       try {
         // Frames at the browser's own pace: the game asks for full screen from the frame after
         // the key, as a player's browser sees it.
         const page = await openPage('', { viewport: { width: 1000, height: 800 }, context });
         await waitForGame(page);
         const cdp = await page.createCDPSession();
         const key = async (name) => {
           await page.keyboard.press(name);
           await sleep(150);
         };
         await key('Enter');
         await sleep(300);
         await key('KeyP');
         // The controls page; full screen (the last action) gets G, then the pause gets F,
         // which full screen loses.
         for (const name of ['ArrowDown', 'ArrowDown', 'Space', ...Array(7).fill('ArrowDown'),
                             'Space', 'KeyG', 'ArrowUp', 'ArrowUp', 'Space', 'KeyF']) {
           await key(name);
         }
         const keys = await page.evaluate(() => window.Module.keys);
         check(keys.full_screen === 'G' && keys.pause.split(', ').includes('F'),
               `F and G not captured: ${JSON.stringify(keys)}`);
         const legend = await page.evaluate(() => document.getElementById('keys').textContent);
         const legendKeys = (what) => (legend.split(' · ').find((part) => part.endsWith(` ${what}`))
           || '').split(' ')[0].split('/');
         check(legendKeys('full screen').join() === 'G' && legendKeys('menu').includes('F'),
               `the legend: ${legend}`);
         await key('Escape');
         check(await page.evaluate(() => window.Module._tarvick_paused()) === 0,
               'the menu is still open');
         // F pauses now, and the page stays as it is.
         await key('KeyF');
         check(await page.evaluate(() => window.Module._tarvick_paused()) === 1, 'F did not pause');
         check(await page.evaluate(() => document.fullscreenElement === null),
               'F made the page full screen');
         await key('Escape');
         // Whatever activation puppeteer's calls lent the page is spent before G is pressed.
         await plainWait(cdp, '!navigator.userActivation.isActive',
                         'the page keeps a user activation', 10000);
         await page.keyboard.press('KeyG');
         await plainWait(cdp, 'document.fullscreenElement === document.documentElement',
                         'G did not make the page full screen');
         await sleep(150);
         await page.keyboard.press('KeyG');
         await plainWait(cdp, 'document.fullscreenElement === null', 'G did not leave full screen');
         check(page.problems.length === 0, page.problems.join('\n'));
         await page.close();
       } finally {
         await context.close();
       }

       // The menu's row: the page goes full screen, and the row says what the browser does,
       // also when it leaves full screen by itself (as on Escape, which headless Chromium does
       // not act on).
       const open = ['frames:2', ...press('Tab', 60), ...press('P', 2), ...press('Down', 2),
                     ...press('Down', 2), ...press('Down', 2)];
       const reference = desktopShots([...open, 'shot:off', ...press('Space', 2), 'shot:on']);
       check(differingPixels(reference.on, reference.off) > 0, 'the desktop\'s row did not change');
       const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`,
                                   { viewport: touchViewport('phone') });
       await waitForGame(page);
       // Fingers, so that the touch controls stay on the screen.
       const fingers = await touchDriver(page);
       const shots = await pageShots(page, [...open, 'shot:off'], fingers);
       assertSamePicture(shots.off, reference.off, 'the menu before', kBlendTolerance);
       await fingers.down('Space');
       await page.evaluate(() => window.Module._tarvick_frames(1));
       await fingers.up('Space');
       await page.evaluate(() => window.Module._tarvick_frames(2));
       await fullscreenSettled(page, true);
       check(await page.evaluate(() => document.fullscreenElement === document.documentElement),
             'the page is not what went full screen');
       assertSamePicture(await framesAndPicture(page, 2), reference.on, 'the menu in full screen',
                         kBlendTolerance);
       check(await page.evaluate(() => !document.getElementById('dpad').hidden),
             'the touch controls are gone in full screen');
       await page.evaluate(() => document.exitFullscreen());
       await fullscreenSettled(page, false);
       assertSamePicture(await framesAndPicture(page, 2), reference.off,
                         'the menu after the browser left full screen', kBlendTolerance);
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
     });

// A stand-in for navigator.wakeLock that records what the page asks of it: headless Chromium
// refuses the real one.
function recordingWakeLock() {
  window.wakeLog = [];
  window.wakeHeld = 0;
  Object.defineProperty(navigator, 'wakeLock', {
    value: {
      request: async (type) => {
        window.wakeLog.push(`request ${type}`);
        window.wakeHeld += 1;
        const listeners = [];
        let released = false;
        return {
          addEventListener: (name, listener) => listeners.push(listener),
          release: async () => {
            if (!released) {
              released = true;
              window.wakeHeld -= 1;
              window.wakeLog.push('release');
              listeners.forEach((listener) => listener());
            }
          },
        };
      },
    },
  });
}

test('the screen is kept awake in play, let go on pause, on a hidden tab and on the title',
     async () => {
       const page = await openPage(`?seed=${seed}&frame_ms=${frameMs}`,
                                   { before: recordingWakeLock });
       await waitForGame(page);
       const held = async (frames) => {
         await page.evaluate((count) => window.Module._tarvick_frames(count), frames);
         await sleep(100);
         return page.evaluate(() => window.wakeHeld);
       };
       const key = async (name) => {
         await page.keyboard.press(keyNames[name]);
         return held(2);
       };
       check(await held(10) === 0, 'held on the title');
       check(await key('Return') === 1, 'not held when a run starts');
       check(await key('P') === 0, 'held while paused');
       check(await key('P') === 1, 'not held again when play goes on');
       // Behind another tab: let go while the page is hidden, not only once it is seen again.
       const other = await browser.newPage();
       await other.bringToFront();
       await sleep(300);
       const behind = await page.evaluate(() => [document.visibilityState, window.wakeHeld]);
       await page.bringToFront();
       await other.close();
       check(behind[0] === 'hidden' && behind[1] === 0, `behind another tab: ${behind}`);
       check(await held(2) === 0, 'held after the page was hidden (the game paused)');
       const log = await page.evaluate(() => window.wakeLog);
       check(await key('P') === 1, 'not held again when play goes on after the hidden tab');
       check(JSON.stringify(log) === JSON.stringify(['request screen', 'release', 'request screen',
                                                     'release']),
             `wake lock: ${JSON.stringify(log)}`);
       // Back to the title through the menu: its last row, then the question's "Yes".
       check(await key('P') === 0, 'held in the menu');
       for (const name of ['Down', 'Down', 'Down', 'Down', 'Space', 'Down']) {
         await key(name);
       }
       check(await key('Space') === 0 && await held(30) === 0, 'held on the title after the run');
       check(await page.evaluate(() => window.Module.playing === false &&
                                       window.Module._tarvick_paused() === 0),
             'not back on the title');
       check(page.problems.length === 0, page.problems.join('\n'));
       await page.close();
       // Refused, or not there at all: no error, the game plays as ever.
       for (const before of [
         () => {
           Object.defineProperty(navigator, 'wakeLock', {
             value: { request: () => Promise.reject(new DOMException('no', 'NotAllowedError')) },
           });
         },
         () => {
           Object.defineProperty(navigator, 'wakeLock', { value: undefined });
         },
       ]) {
         const other = await openPage(`?seed=${seed}&frame_ms=${frameMs}`, { before });
         await waitForGame(other);
         await other.keyboard.press('Enter');
         await other.evaluate(() => window.Module._tarvick_frames(5));
         await sleep(100);
         check(await other.evaluate(() => window.Module.playing), 'no run without a wake lock');
         check(other.problems.length === 0, other.problems.join('\n'));
         await other.close();
       }
     });

test('axe finds no accessibility violation on a desktop and on a phone, controls shown',
     async () => {
       const axe = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
       // A desktop with a keyboard, one with a touch screen too (a laptop's), a phone upright
       // and on its side.
       for (const viewport of [{ width: 1280, height: 800 },
                               { width: 1280, height: 800, hasTouch: true },
                               touchViewport('phone'), touchViewport('phone', true)]) {
         const page = await openPage('', { viewport });
         await waitForGame(page);
         if (viewport.hasTouch) {
           // A touch beside the picture shows the controls where the main pointer is a mouse.
           await page.touchscreen.tap(2, 2);
         }
         await page.evaluate(axe);
         const result = await page.evaluate(async () => {
           const found = await window.axe.run(document);
           return {
             violations: found.violations.map((v) => `${v.id}: ${v.nodes.map((n) =>
               n.target.join(' ')).join(', ')}`),
             controls: !document.getElementById('dpad').hidden,
             smallest: Math.min(...[...document.querySelectorAll('button')]
               .filter((b) => b.offsetParent !== null)
               .map((b) => Math.min(b.getBoundingClientRect().width,
                                    b.getBoundingClientRect().height))),
           };
         });
         await page.close();
         const what = `${viewport.width} x ${viewport.height}`;
         check(result.violations.length === 0, `${what}: ${result.violations.join('; ')}`);
         check(result.controls === !!viewport.hasTouch, `${what}: touch controls shown wrongly`);
         if (viewport.hasTouch) {
           check(result.smallest >= 44, `${what}: a control is ${result.smallest} CSS px`);
         }
       }
     });

let passed = 0;
let failed = 0;
for (const { name, body, engines } of tests) {
  if (!engines.includes(options.browser) || (options.only && !name.includes(options.only))) {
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
