// What makes the page an app: play without a network (the service worker, and the offer to
// reload when a new version is ready), full screen by touch, and the screen kept awake while a
// run is played.

// ---------------------------------------------------------------------------------------------
// Full screen: the whole page, asked by the game (its full screen key, its pause menu's row) and
// by the touch controls' button. Browsers allow it only for a few seconds after a key or a tap.
export const canFullscreen = !!(document.fullscreenEnabled &&
                                document.documentElement.requestFullscreen);

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(function () {});
  } else if (canFullscreen) {
    document.documentElement.requestFullscreen().catch(function () {});
  }
}

// The button shows the real state, also when the browser leaves full screen by itself (Escape,
// the back gesture).
export function fullscreenButton(button) {
  button.addEventListener('click', toggleFullscreen);
  const show = function () {
    button.setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
  };
  document.addEventListener('fullscreenchange', show);
  show();
}

// ---------------------------------------------------------------------------------------------
// The screen kept awake while a run is played and not paused, and the page is seen: nobody may
// touch the screen for a while (the door's sequences), and a phone would dim and lock. Where the
// browser has no wake lock or refuses one, nothing else changes.
export function screenKeeper() {
  let playing = false;
  let lock = null;
  let asking = false;
  function update() {
    const wanted = playing && document.visibilityState === 'visible';
    if (wanted && !lock && !asking && navigator.wakeLock &&
        typeof navigator.wakeLock.request === 'function') {
      asking = true;
      navigator.wakeLock.request('screen').then(function (sentinel) {
        asking = false;
        lock = sentinel;
        sentinel.addEventListener('release', function () {
          if (lock === sentinel) {
            lock = null;
          }
        });
        update();
      }, function () {
        asking = false;
      });
    } else if (!wanted && lock) {
      const held = lock;
      lock = null;
      held.release().catch(function () {});
    }
  }
  document.addEventListener('visibilitychange', function () {
    // The game pauses a run when its page is hidden; it says so with its next frame, which
    // only comes when the page is seen again.
    if (document.visibilityState === 'hidden') {
      playing = false;
    }
    update();
  });
  return function (nowPlaying) {
    playing = nowPlaying;
    update();
  };
}

// ---------------------------------------------------------------------------------------------
// Offline. The service worker keeps this version's files and answers from them. A new version
// it finds is installed beside the running one and used from the next start; meanwhile the page
// offers a reload, which lets it take over at once.
export function keepOffline(offer) {
  if (!('serviceWorker' in navigator)) {
    return;
  }
  let accepted = false;
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    if (accepted) {
      window.location.reload();
    }
  });
  const ready = function (worker) {
    offer(function () {
      accepted = true;
      worker.postMessage('take-over');
    });
  };
  // A new version installed while a version runs waits: the page offers it.
  const watch = function (worker) {
    worker.addEventListener('statechange', function () {
      if (worker.state === 'installed' && navigator.serviceWorker.controller) {
        ready(worker);
      }
    });
  };
  navigator.serviceWorker.register('worker.js').then(function (registration) {
    if (registration.waiting && navigator.serviceWorker.controller) {
      ready(registration.waiting);
    }
    if (registration.installing) {
      watch(registration.installing);
    }
    registration.addEventListener('updatefound', function () {
      watch(registration.installing);
    });
  }, function (error) {
    console.warn('Tarvick: no play without a network here (' + error.message + ')');
  });
}
