// Checks the browser zip as a game host takes it: node tests/web/zip_check.mjs tarvick-X.Y.Z-web.zip
// - index.html at the zip's root, every file at the root (no folder to unwrap), no path that
//   leaves the folder it is unpacked into;
// - every file the page names is in the zip, by a relative address (a host serves the game
//   from a folder of its own choosing);
// - the page shows the version in the zip's name;
// - served by web/serve.mjs, every file comes back whole with the type browsers expect.
// Needs `unzip`.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '..', '..', 'web', 'serve.mjs'));

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

const failures = [];
function check(ok, message) {
  if (!ok) {
    failures.push(message);
  }
}

const zip = process.argv[2];
if (!zip || process.argv.length !== 3) {
  console.error('usage: node tests/web/zip_check.mjs ZIP');
  process.exit(2);
}
const version = (basename(zip).match(/^tarvick-(\d+\.\d+\.\d+)-web\.zip$/) || [])[1];
check(version, `${basename(zip)} is not named tarvick-X.Y.Z-web.zip`);

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  if (result.error || result.status !== 0) {
    throw new Error(`${command} ${args.join(' ')}: ${result.error || result.stderr}`);
  }
  return result.stdout;
}

const entries = run('unzip', ['-Z1', zip]).split('\n').filter((line) => line !== '');
check(entries.includes('index.html'), 'no index.html at the root of the zip');
for (const entry of entries) {
  check(!entry.includes('/') && !entry.includes('\\'), `${entry} is not at the root of the zip`);
  check(types[extname(entry)], `${entry}: a file of a type the check does not know`);
}

function finish() {
  if (failures.length > 0) {
    for (const failure of failures) {
      console.error(`FAIL: ${failure}`);
    }
    process.exit(1);
  }
}
// Without a page at the root there is nothing more to check.
if (!entries.includes('index.html')) {
  finish();
}

const dir = mkdtempSync(join(tmpdir(), 'tarvick-zip-'));
let served;
try {
  run('unzip', ['-q', zip, '-d', dir]);
  const page = readFileSync(join(dir, 'index.html'), 'utf8');

  // The files the page names: its src and href attributes, and the file names quoted in its own
  // scripts (those it loads and those they import) as they import, fetch or load them. The
  // program's loader, tarvick.js, is the compiler's and not read.
  const named = new Set();
  for (const match of page.matchAll(/\b(?:src|href)\s*=\s*"([^"]*)"/g)) {
    named.add(match[1]);
  }
  const read = new Set(['tarvick.js']);
  let more = true;
  while (more) {
    more = false;
    for (const name of [...named]) {
      if (name.endsWith('.js') && !read.has(name) && entries.includes(name)) {
        read.add(name);
        more = true;
        const script = readFileSync(join(dir, name), 'utf8');
        const quoted = /'(?:\.\/)?([^'\s/]+\.(?:js|wasm|data|png|html|json))'/g;
        for (const match of script.matchAll(quoted)) {
          named.add(match[1]);
        }
      }
    }
  }
  for (const name of named) {
    check(!/^([a-z][a-z0-9+.-]*:|\/)/i.test(name) && !name.split('/').includes('..'),
          `the page names ${name}, not a relative address within the zip`);
    check(entries.includes(name.split(/[?#]/)[0]), `the page names ${name}, which is not in the zip`);
  }
  for (const name of ['tarvick.js', 'tarvick.wasm', 'tarvick.data']) {
    check(named.has(name), `the page does not name ${name}`);
  }
  const shown = (page.match(/<span id="version">([^<]*)<\/span>/) || [])[1];
  check(shown === `Tarvick ${version}`, `the page shows the version "${shown}"`);
  check(!page.includes('@PROJECT_VERSION@'), 'the page still says @PROJECT_VERSION@');

  // Served as a host serves it; "/" is the page.
  served = await serve(dir);
  for (const path of ['', ...entries]) {
    const file = path === '' ? 'index.html' : path;
    const response = await fetch(served.url + path);
    const body = Buffer.from(await response.arrayBuffer());
    const type = response.headers.get('Content-Type') || '';
    check(response.status === 200, `/${path}: status ${response.status}`);
    check(type.split(';')[0].trim() === types[extname(file)],
          `/${path}: served as ${type}, not ${types[extname(file)]}`);
    check(body.length === statSync(join(dir, file)).size, `/${path}: not served whole`);
  }
  console.log(`${basename(zip)}: ${entries.length} files at the root (${entries.join(', ')}); ` +
              `the page names ${[...named].join(', ')}; version ${version}`);
} finally {
  if (served) {
    served.server.close();
  }
  rmSync(resolve(dir), { recursive: true, force: true });
}

finish();
console.log('zip check passed');
