// The page around the game: the layout of the picture, its legend and the touch controls, the
// keys and fingers handed to the game, sound unlocking, the loading of the program and its
// content, and clear messages where the game cannot run.
import { canFullscreen, fullscreenButton, keepOffline, screenKeeper,
         toggleFullscreen } from './app.js';
import { height, width } from './config.js';

const canvas = document.getElementById('canvas');
canvas.width = width;
canvas.height = height;
const legend = document.getElementById('legend');
const insets = document.getElementById('insets');
const dpad = document.getElementById('dpad');
const buttons = document.getElementById('buttons');
const pauseButton = document.getElementById('pause');
const muteButton = document.getElementById('mute');
const actionButton = document.getElementById('action');
const fullscreen = document.getElementById('fullscreen');
const update = document.getElementById('update');
const loading = document.getElementById('loading');
const bar = document.getElementById('bar');
const message = document.getElementById('message');
const leave = document.getElementById('leave');
let failed = false;
// The page's script runs: the page's own message for scripts that cannot load stays away.
window.tarvickPageRuns = true;

// Replaces the game with a message: never a silent black box.
function fail(text) {
  if (failed) {
    return;
  }
  failed = true;
  loading.hidden = true;
  canvas.hidden = true;
  dpad.hidden = true;
  buttons.hidden = true;
  fullscreen.hidden = true;
  update.hidden = true;
  leave.hidden = true;
  message.textContent = text;
  message.hidden = false;
  console.error('Tarvick: ' + text);
  // No run to lose: a new version waiting takes over at once.
  offline.failed();
}

// ---------------------------------------------------------------------------------------------
// A new version, once it waits, is offered where taking it loses no run: on the title, and in
// the pause, where the page asks first, since the reload ends the run. Never during play: a tap
// meant for the game would end it.
let acceptUpdate = null;
let playing = false;
function showUpdate() {
  update.hidden = !acceptUpdate || playing || failed;
  if (update.hidden) {
    leave.hidden = true;
  }
}
// A run stands in its pause menu (or paused as the page was hidden).
function runPaused() {
  return !!(window.Module && typeof window.Module._tarvick_paused === 'function' &&
            window.Module._tarvick_paused());
}
update.addEventListener('click', function () {
  if (runPaused()) {
    leave.hidden = false;
    document.getElementById('leave-stay').focus({ preventScroll: true });
  } else {
    acceptUpdate();
  }
});
document.getElementById('leave-reload').addEventListener('click', function () {
  acceptUpdate();
});
document.getElementById('leave-stay').addEventListener('click', function () {
  leave.hidden = true;
  canvas.focus({ preventScroll: true });
});
const offline = keepOffline(function (accept) {
  acceptUpdate = accept;
  showUpdate();
});

// ---------------------------------------------------------------------------------------------
// Buttons for the game. The touch controls press and release the game's own buttons (never
// keys, so that the player's choice of keys cannot break them) through the game's entry, the
// same event queue the keyboard's keys take; several fingers on one button press it once. What each
// control presses the game tells the page at start (its table of the page's controls, by the
// names in the controls' data-control attributes); until then they press nothing.
let controls = {};
function controlKey(name) {
  return controls[name] || 0;
}
const heldKeys = new Map();
function sendKey(code, down) {
  if (window.Module && typeof window.Module._tarvick_button === 'function') {
    window.Module._tarvick_button(code, down ? 1 : 0);
  }
}
function pressKey(code) {
  const count = heldKeys.get(code) || 0;
  heldKeys.set(code, count + 1);
  if (count === 0) {
    sendKey(code, true);
  }
}
function releaseKey(code) {
  const count = heldKeys.get(code) || 0;
  if (count === 0) {
    return;
  }
  heldKeys.set(code, count - 1);
  if (count === 1) {
    sendKey(code, false);
  }
}
const keyButtons = Array.prototype.slice.call(document.querySelectorAll('.control[data-control]'));
function showPressed() {
  keyButtons.forEach(function (button) {
    button.classList.toggle('pressed', (heldKeys.get(controlKey(button.dataset.control)) || 0) > 0);
  });
}

// ---------------------------------------------------------------------------------------------
// Fingers. Each pointer holds at most one key: a finger on the pad holds the direction it
// points to from the pad's centre, and sliding it changes the direction without lifting it.
// When two directions are held (two fingers on the pad), the game's own rule decides.
const pointers = new Map();
function padDirection(x, y, previous) {
  const box = dpad.getBoundingClientRect();
  const dx = x - (box.left + box.width / 2);
  const dy = y - (box.top + box.height / 2);
  // Around the centre the finger keeps its direction, so that it does not flicker.
  if (Math.hypot(dx, dy) < box.width / 9) {
    return previous;
  }
  if (Math.abs(dx) > Math.abs(dy)) {
    return dx > 0 ? controlKey('right') : controlKey('left');
  }
  return dy > 0 ? controlKey('down') : controlKey('up');
}
function holdPointer(event, code) {
  const held = pointers.get(event.pointerId);
  if (held === code) {
    return;
  }
  if (held) {
    releaseKey(held);
  }
  pointers.set(event.pointerId, code);
  if (code) {
    pressKey(code);
  }
  showPressed();
}
function letGo(event) {
  if (!pointers.has(event.pointerId)) {
    return;
  }
  const held = pointers.get(event.pointerId);
  pointers.delete(event.pointerId);
  if (held) {
    releaseKey(held);
  }
  showPressed();
}
function releaseAll() {
  pointers.forEach(function (code) {
    if (code) {
      releaseKey(code);
    }
  });
  pointers.clear();
  showPressed();
}
function capture(element, event) {
  try {
    element.setPointerCapture(event.pointerId);
  } catch (error) {
    // A pointer that is already gone: its up event follows.
  }
}
dpad.addEventListener('pointerdown', function (event) {
  event.preventDefault();
  capture(dpad, event);
  holdPointer(event, padDirection(event.clientX, event.clientY, 0));
});
dpad.addEventListener('pointermove', function (event) {
  if (pointers.has(event.pointerId)) {
    holdPointer(event, padDirection(event.clientX, event.clientY,
                                    pointers.get(event.pointerId)));
  }
});
[pauseButton, muteButton, actionButton].forEach(function (button) {
  button.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    capture(button, event);
    holdPointer(event, controlKey(button.dataset.control));
  });
});
// Assistive technology presses a button without a pointer.
keyButtons.forEach(function (button) {
  button.addEventListener('click', function (event) {
    if (event.detail === 0) {
      sendKey(controlKey(button.dataset.control), true);
      sendKey(controlKey(button.dataset.control), false);
    }
  });
});
// A tap on the picture is the select button (Tab): on the title it starts a run, as any key
// does; nothing else in the game uses it, so a stray tap during play does nothing (Start would
// pause).
canvas.addEventListener('pointerdown', function (event) {
  canvas.focus({ preventScroll: true });
  capture(canvas, event);
  holdPointer(event, controlKey('select'));
});
[dpad, pauseButton, muteButton, actionButton, canvas].forEach(function (element) {
  element.addEventListener('pointerup', letGo);
  element.addEventListener('pointercancel', letGo);
  element.addEventListener('lostpointercapture', letGo);
});
window.addEventListener('blur', releaseAll);
document.addEventListener('visibilitychange', function () {
  if (document.hidden) {
    releaseAll();
  }
});

// Whatever the browser might do with a touch or a click here, it does not: no scrolling, no
// zoom by a double tap or a pinch, no long-press or context menu.
document.addEventListener('contextmenu', function (event) {
  event.preventDefault();
});
document.addEventListener('touchmove', function (event) {
  event.preventDefault();
}, { passive: false });
document.addEventListener('dblclick', function (event) {
  event.preventDefault();
});
document.addEventListener('gesturestart', function (event) {
  event.preventDefault();
});

// ---------------------------------------------------------------------------------------------
// Sound. Browsers start audio only from a gesture: a key, a click, or a finger lifted
// (pointerup, touchend; a touchstart does not count). Every such gesture resumes the game's
// audio context until it runs, including after the browser suspended it again — but not
// while the game holds its sound itself (its drawing was taken away).
let soundHeld = false;
function resumeAudio() {
  const sdl = window.Module && window.Module.SDL2;
  const context = sdl && sdl.audioContext;
  if (context && !soundHeld && context.state !== 'running' &&
      typeof context.resume === 'function') {
    context.resume().catch(function () {});
  }
}
['keydown', 'mousedown', 'pointerup', 'touchend', 'click'].forEach(function (type) {
  window.addEventListener(type, resumeAudio, true);
});

// The mute button shows what the game says.
// The legend names the keys in effect, as the game reports them ("Up arrow, W" for walking up).
const legendKeys = document.getElementById('keys');
function showKeys(keys) {
  const short = { 'Up arrow': '↑', 'Down arrow': '↓', 'Left arrow': '←', 'Right arrow': '→',
                  Escape: 'Esc' };
  // Two keys at most, so that the legend keeps to one line.
  const names = (action) =>
    (keys[action] || 'none').split(', ').slice(0, 2).map((key) => short[key] || key);
  const walk = ['walk_up', 'walk_left', 'walk_down', 'walk_right'].map(names);
  const firsts = walk.map((k) => k[0]).join('');
  const seconds = walk.every((k) => k.length > 1) ? walk.map((k) => k[1]).join('') : '';
  const parts = [
    [seconds ? firsts + '/' + seconds : firsts, 'walk'],
    [names('action').join('/'), 'talk, read on, throw'],
    [names('pause').join('/'), 'menu'],
    [names('sound').join('/'), 'sound'],
    [names('full_screen').join('/'), 'full screen'],
  ];
  legendKeys.textContent = '';
  parts.forEach(function ([key, what], index) {
    if (index > 0) {
      legendKeys.append(' · ');
    }
    const kbd = document.createElement('kbd');
    kbd.textContent = key;
    legendKeys.append(kbd, ' ' + what);
  });
}

function showMuted(muted) {
  muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
}

// ---------------------------------------------------------------------------------------------
// Touch controls are shown on devices whose main pointer is a finger, and from the first
// touch; a key or a pad hides them again.
let touchMode = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
function setTouchMode(on) {
  if (on === touchMode) {
    return;
  }
  touchMode = on;
  releaseAll();
  layout();
}
window.addEventListener('pointerdown', function (event) {
  if (event.pointerType === 'touch' || event.pointerType === 'pen') {
    setTouchMode(true);
  }
}, true);
window.addEventListener('touchstart', function () {
  setTouchMode(true);
}, { capture: true, passive: true });
window.addEventListener('keydown', function () {
  setTouchMode(false);
}, true);
window.addEventListener('gamepadconnected', function () {
  setTouchMode(false);
});

// ---------------------------------------------------------------------------------------------
// Layout. The picture's scale is counted in device pixels per picture pixel: the largest whole
// number that fits, so that every picture pixel covers the same number of screen pixels —
// unless that leaves the picture under three quarters of the room it could have, when it gets
// the largest size that fits.
function pictureScale(roomWidth, roomHeight, ratio) {
  const fit = Math.min(roomWidth * ratio / width, roomHeight * ratio / height);
  const whole = Math.floor(fit + 1e-9);
  return whole >= 1 && whole >= 0.75 * fit ? whole : fit;
}
function place(element, left, top, w, h) {
  element.style.left = left + 'px';
  element.style.top = top + 'px';
  if (w !== undefined) {
    element.style.width = w + 'px';
    element.style.height = h + 'px';
  }
}
function px(value) {
  return parseFloat(value) || 0;
}
function layout() {
  const ratio = window.devicePixelRatio || 1;
  const view = window.visualViewport;
  const viewWidth = view ? Math.min(window.innerWidth, view.width) : window.innerWidth;
  const viewHeight = view ? Math.min(window.innerHeight, view.height) : window.innerHeight;
  const safe = getComputedStyle(insets);
  const roomLeft = px(safe.paddingLeft);
  const roomTop = px(safe.paddingTop);
  const roomWidth = Math.max(0, viewWidth - roomLeft - px(safe.paddingRight));
  const roomHeight = Math.max(0, viewHeight - roomTop - px(safe.paddingBottom));
  // Positions fall on device pixels, so that the picture's pixels keep their edges.
  const snap = function (value) {
    return Math.round(value * ratio) / ratio;
  };
  dpad.hidden = !touchMode || failed;
  buttons.hidden = !touchMode || failed;
  fullscreen.hidden = !touchMode || failed || !canFullscreen;
  legend.hidden = touchMode || !!document.fullscreenElement;

  let picture;
  if (!touchMode) {
    place(legend, roomLeft, 0);
    legend.style.width = roomWidth + 'px';
    const legendHeight = legend.hidden ? 0 : legend.getBoundingClientRect().height;
    const scale = pictureScale(roomWidth, roomHeight - legendHeight, ratio);
    picture = { scale: scale };
    picture.width = Math.floor(width * scale + 1e-6) / ratio;
    picture.height = Math.floor(height * scale + 1e-6) / ratio;
    picture.left = snap(roomLeft + (roomWidth - picture.width) / 2);
    picture.top = Math.floor((roomTop + (roomHeight - legendHeight - picture.height) / 2) *
                             ratio) / ratio;
    place(legend, roomLeft,
          Math.floor((roomTop + roomHeight - legendHeight) * ratio) / ratio);
  } else {
    // The controls' sizes follow the screen; every target is at least 48 CSS pixels.
    const cell = Math.max(48, Math.min(72, Math.round(Math.min(roomWidth, roomHeight) * 0.13)));
    const pad = 3 * cell;
    const small = Math.max(48, Math.round(cell * 0.9));
    const big = Math.round(cell * 1.6);
    const gap = 10;
    const margin = 16;
    const buttonsWidth = Math.max(big, 2 * small + gap);
    const buttonsHeight = small + gap + big;
    const controlsHeight = Math.max(pad, buttonsHeight);
    // Below the picture (portrait) or beside it (landscape): whichever leaves the picture
    // larger, portrait and landscape deciding a tie.
    const belowScale = pictureScale(roomWidth, roomHeight - controlsHeight - 2 * margin, ratio);
    const column = Math.max(pad, buttonsWidth) + 2 * margin;
    const besideScale = pictureScale(roomWidth - 2 * column, roomHeight, ratio);
    const landscape = roomWidth > roomHeight;
    const beside = besideScale > belowScale || (besideScale === belowScale && landscape);
    const scale = beside ? besideScale : belowScale;
    picture = { scale: scale };
    picture.width = Math.floor(width * scale + 1e-6) / ratio;
    picture.height = Math.floor(height * scale + 1e-6) / ratio;
    let controlsTop;
    let padLeft;
    let buttonsLeft;
    // The full screen button: beside the picture, above the buttons; below it, between the pad
    // and the buttons where they leave room, else above the buttons.
    let fullscreenLeft;
    let fullscreenTop;
    if (beside) {
      picture.left = snap(roomLeft + (roomWidth - picture.width) / 2);
      picture.top = snap(roomTop + (roomHeight - picture.height) / 2);
      controlsTop = roomTop + (roomHeight - controlsHeight) / 2;
      padLeft = roomLeft + (column - pad) / 2;
      buttonsLeft = roomLeft + roomWidth - (column + buttonsWidth) / 2;
    } else {
      picture.left = snap(roomLeft + (roomWidth - picture.width) / 2);
      picture.top = snap(roomTop);
      const below = picture.top + picture.height;
      const space = roomTop + roomHeight - below;
      controlsTop = below + Math.max(margin, (space - controlsHeight) / 2);
      padLeft = roomLeft + margin;
      buttonsLeft = roomLeft + roomWidth - margin - buttonsWidth;
    }
    const buttonsTop = controlsTop + (controlsHeight - buttonsHeight) / 2;
    const between = buttonsLeft - (padLeft + pad);
    if (!beside && between >= small + 2 * gap) {
      fullscreenLeft = padLeft + pad + (between - small) / 2;
      fullscreenTop = buttonsTop;
    } else {
      fullscreenLeft = buttonsLeft + (buttonsWidth - small) / 2;
      fullscreenTop = buttonsTop - gap - small;
    }
    place(fullscreen, snap(fullscreenLeft), snap(fullscreenTop), small, small);
    place(dpad, snap(padLeft), snap(controlsTop + (controlsHeight - pad) / 2), pad, pad);
    place(buttons, snap(buttonsLeft), snap(buttonsTop), buttonsWidth, buttonsHeight);
    place(pauseButton, 0, 0, small, small);
    place(muteButton, buttonsWidth - small, 0, small, small);
    place(actionButton, (buttonsWidth - big) / 2, small + gap, big, big);
    actionButton.style.fontSize = Math.round(big * 0.4) + 'px';
  }
  place(canvas, picture.left, picture.top, picture.width, picture.height);
  // Hard pixel edges when every picture pixel covers at least one screen pixel; below that
  // (a window smaller than the picture) they would drop whole rows and columns, and smooth
  // scaling keeps the text readable.
  canvas.style.imageRendering = picture.scale >= 1 ? 'pixelated' : 'auto';
}
window.addEventListener('resize', layout);
window.addEventListener('orientationchange', layout);
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', layout);
}
document.addEventListener('fullscreenchange', layout);
layout();

fullscreenButton(fullscreen);
const setPlaying = screenKeeper();

// Keys the browser would scroll the page with go to the game only. Every key goes to the game,
// full screen's too: the game asks the page (Module.onToggleFullscreen) for whatever key the
// player gave it.
const scrolling = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'PageUp',
                   'PageDown', 'Home', 'End'];
function onKey(event) {
  if (scrolling.indexOf(event.code) >= 0) {
    event.preventDefault();
  }
}
window.addEventListener('keydown', onKey, true);
window.addEventListener('keyup', onKey, true);
// The game's full screen flag (its pause menu's row) follows the page's, however it changes.
function reportFullscreen() {
  if (window.Module && typeof window.Module._tarvick_fullscreen === 'function') {
    window.Module._tarvick_fullscreen(document.fullscreenElement ? 1 : 0);
  }
}
document.addEventListener('fullscreenchange', reportFullscreen);
document.getElementById('stage').addEventListener('mousedown', function () {
  canvas.focus({ preventScroll: true });
});

// Checks what the game needs, then loads it.
function start() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which Tarvick needs. ' +
         'A current Firefox, Chromium, Edge or Safari can.');
    return;
  }
  const probe = document.createElement('canvas');
  if (!window.WebGLRenderingContext ||
      !(probe.getContext('webgl') || probe.getContext('experimental-webgl'))) {
    fail('This browser cannot draw with WebGL, which Tarvick needs. ' +
         'Turn on hardware acceleration in its settings, or try another browser.');
    return;
  }
  // The browser may take the drawing (the WebGL context) away: the game's frames and sound stop
  // at once and the page says so. If the browser gives it back, the game makes its renderer anew
  // and goes on, a play screen paused until the player resumes it.
  let lost = false;
  canvas.addEventListener('webglcontextlost', function (event) {
    // Without this the browser never gives the context back.
    event.preventDefault();
    if (failed || lost) {
      return;
    }
    if (!window.Module || typeof window.Module._tarvick_context_lost !== 'function') {
      fail('The browser took the game\'s drawing (WebGL) away. Reload the page to play on.');
      return;
    }
    lost = true;
    soundHeld = true;
    setPlaying(false);
    window.Module._tarvick_context_lost();
    canvas.hidden = true;
    message.textContent = 'The browser took the game\'s drawing (WebGL) away, so the game has ' +
                          'stopped. It goes on, paused, if the browser gives it back; reloading ' +
                          'the page starts a new game.';
    message.hidden = false;
    console.warn('Tarvick: the WebGL context was lost');
  });
  canvas.addEventListener('webglcontextrestored', function () {
    if (failed || !lost) {
      return;
    }
    lost = false;
    soundHeld = false;
    // Shown again first: the game's new window takes its size from the canvas.
    message.hidden = true;
    canvas.hidden = false;
    layout();
    if (window.Module._tarvick_context_restored()) {
      canvas.focus();
    } else {
      fail('The browser took the game\'s drawing (WebGL) away and could not give it back. ' +
           'Reload the page to play on.');
    }
  });

  // Only for tests: fixed seeds and a fixed frame time, frames then run when the test asks.
  const query = new URLSearchParams(window.location.search);
  const args = [];
  if (/^[0-9]+$/.test(query.get('seed') || '')) {
    args.push('--seed=' + query.get('seed'));
  }
  if (/^[0-9]+$/.test(query.get('frame_ms') || '')) {
    args.push('--frame-ms=' + query.get('frame_ms'));
  }

  const Module = {
    canvas: canvas,
    arguments: args,
    onMuted: showMuted,
    // The keys in effect, by action, whenever they change; kept on Module for tests.
    onKeys: function (keys) {
      Module.keys = keys;
      showKeys(keys);
    },
    // Whether a run is being played and not paused, as the game says; kept on Module for tests.
    onPlaying: function (now) {
      Module.playing = now;
      playing = now;
      setPlaying(now);
      showUpdate();
    },
    // The game's table of what each control presses; kept on Module for tests too.
    onControls: function (table) {
      controls = table;
      Module.controls = table;
    },
    // The game's full screen key and its pause menu's row: the page goes full screen, its
    // controls with it, and reports the change back (reportFullscreen).
    onToggleFullscreen: toggleFullscreen,
    // After the game's start: the page may have gone full screen while it loaded.
    postRun: reportFullscreen,
    onAbort: function (what) {
      fail('The game stopped with an error (' + what + '). Reload the page to try again.');
    },
    onRuntimeInitialized: function () {
      loading.hidden = true;
      canvas.focus({ preventScroll: true });
      // Kept for play without a network once it runs, so that its files are not downloaded
      // twice at the same time.
      offline.started();
    },
  };
  window.Module = Module;
  window.addEventListener('error', function (event) {
    fail('The game stopped with an error (' + event.message + '). Reload the page to try again.');
  });

  // The program and its content are fetched here, for the progress bar and a clear message
  // when one of them cannot be loaded; the loader script then takes them as they are.
  const files = ['tarvick.wasm', 'tarvick.data'];
  const loaded = [0, 0];
  const sizes = [0, 0];
  function progress() {
    const total = sizes[0] + sizes[1];
    if (total > 0) {
      const done = Math.min(1, (loaded[0] + loaded[1]) / total);
      bar.style.width = (100 * done).toFixed(1) + '%';
    }
  }
  function download(index) {
    const name = files[index];
    return fetch(name).then(function (response) {
      if (!response.ok) {
        throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      }
      sizes[index] = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer();
      }
      const reader = response.body.getReader();
      const parts = [];
      function read() {
        return reader.read().then(function (result) {
          if (result.done) {
            return new Blob(parts).arrayBuffer();
          }
          parts.push(result.value);
          loaded[index] += result.value.length;
          progress();
          return read();
        });
      }
      return read();
    }, function () {
      throw new Error(name + ': no answer from the server');
    });
  }
  Promise.all(files.map(function (name, index) {
    return download(index);
  })).then(function (buffers) {
    Module.wasmBinary = buffers[0];
    Module.getPreloadedPackage = function () {
      return buffers[1];
    };
    const script = document.createElement('script');
    script.src = 'tarvick.js';
    script.onerror = function () {
      fail('Could not load the game\'s file tarvick.js. Reload the page to try again.');
    };
    document.body.appendChild(script);
  }).catch(function (error) {
    fail('Could not load the game\'s file ' + error.message + '. Reload the page to try again.');
  });
}
start();
