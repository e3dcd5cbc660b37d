// The page as a phone app (Debian's chromium, headless): it installs, starts and plays
// offline after one visit, is served compressed with the right headers, lets one tab play
// at a time without losing a win, and says so plainly when the browser cannot draw it.
// Needs build-web/ (./web.sh --build-only); MIRABU_WEB_SHOTS names a folder for the
// screenshots.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {buildFile, drive, find, launch, open, phone, pictureStats, readPng, sentSize, serve, spell} from './page_lib.mjs';
import {answer} from '../../tools/web/serve.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.MIRABU_WEB_BUILD || path.join(repo, 'build-web');
const shots = process.env.MIRABU_WEB_SHOTS || path.join(build, 'shots');
const levels = JSON.parse(fs.readFileSync(path.join(repo, 'content/Jsons/levels.json'), 'utf8')).levels;
const config = JSON.parse(fs.readFileSync(path.join(repo, 'content/config.json'), 'utf8'));

let browser;
before(async () => {
  fs.mkdirSync(shots, {recursive: true});
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

const title = async page => {
  const t = (await drive(page, 'dump TopBar/gameNameText')).dump;
  return t.text || find(t, 'label')?.text || '';
};

// How much a node's rectangle on the screen shows (pictureStats of that part).
async function looks(page, nodePath) {
  const node = (await drive(page, 'dump ' + nodePath)).dump;
  const vp = page.viewport(), r = vp.deviceScaleFactor;
  const w = node.size[0] * node.scale[0] / r, h = node.size[1] * node.scale[1] / r;
  const clip = {x: vp.width / 2 + node.world[0] / r - w / 2, y: vp.height / 2 - node.world[1] / r - h / 2, width: w, height: h};
  return pictureStats(readPng(Buffer.from(await page.screenshot({clip}))));
}

// Plays the level on the board to its end and goes on to the next one.
async function win(page, level) {
  assert.match(await title(page), new RegExp(`Level ${level}\\b`));
  await spell(page, levels[level].ans.replace(/[ |-]/g, ''));
  await drive(page, 'wait 3');
  assert.deepEqual(await drive(page, 'tap GamePlayScene/endGameElement/continueButton'), {ok: true});
  await drive(page, 'wait 2');
}

test('the server sends each file compressed, with its type and how long it may be kept', () => {
  const base = path.relative(build, path.dirname(buildFile(build, 'index.wasm')));
  const cases = [
    // [path, accepted encodings, status, encoding, type, cache]
    ['/', 'gzip, deflate, br', 200, 'br', 'text/html; charset=utf-8', 'no-cache'],
    [`/${base}/index.wasm`, 'gzip, deflate, br', 200, 'br', 'application/wasm', 'public, max-age=31536000, immutable'],
    [`/${base}/index.data`, 'gzip', 200, 'gzip', 'application/octet-stream', 'public, max-age=31536000, immutable'],
    [`/${base}/index.js`, '', 200, undefined, 'text/javascript; charset=utf-8', 'public, max-age=31536000, immutable'],
    ['/sw.js', 'br', 200, 'br', 'text/javascript; charset=utf-8', 'no-cache'],
    ['/manifest.webmanifest', 'br', 200, 'br', 'application/manifest+json', 'no-cache'],
    ['/icon-512.png', 'br', 200, undefined, 'image/png', 'no-cache'],
    ['/content/Pictures/mrb-lvl-1-1.svg', 'br', 200, 'br', 'image/svg+xml', 'no-cache'],
    ['/index.html.br', 'br', 404], ['/CMakeCache.txt', 'br', 404], ['/../CMakeLists.txt', 'br', 404],
    ['/%2e%2e/CMakeLists.txt', 'br', 404], ['/build.ninja', 'br', 404],
  ];
  for (const [p, enc, status, encoding, type, cache] of cases) {
    const a = answer(build, 'GET', p, {'accept-encoding': enc});
    assert.equal(a.status, status, p);
    if (status !== 200) continue;
    assert.equal(a.headers['Content-Encoding'], encoding, p);
    assert.equal(a.headers['Content-Type'], type, p);
    assert.equal(a.headers['Cache-Control'], cache, p);
    assert.equal(a.headers['Content-Length'], fs.statSync(a.file).size, p);
    const again = answer(build, 'GET', p, {'accept-encoding': enc, 'if-none-match': a.headers.ETag});
    assert.equal(again.status, 304, p + ' unchanged');
  }
  // What a phone downloads before the menu shows, as served.
  const menu = ['index.html', 'index.js', 'index.wasm', 'index.data'].reduce((n, f) => n + sentSize(buildFile(build, f)), 0);
  assert.ok(menu <= 750_000, `${menu} bytes before the menu`);
});

test('the page installs as an app: manifest, icons and a service worker that the browser accepts', async () => {
  const server = await serve(build);
  // Installing is not offered in a private window: the browser's own profile.
  const page = await browser.defaultBrowserContext().newPage();
  try {
    await page.setViewport(phone);
    await page.goto(server.url + 'index.html', {waitUntil: 'load'});
    await page.waitForFunction(() => window.mirabu.offline, {timeout: 60000});
    const cdp = await page.createCDPSession();
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then(r => r.json()));
    assert.equal(manifest.name, config.GameName);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.start_url, './');
    for (const [size, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
      const icon = manifest.icons.find(i => i.sizes === size && i.purpose === purpose);
      assert.ok(icon, `a ${purpose} icon of ${size}`);
      const png = readPng(fs.readFileSync(path.join(build, icon.src)));
      assert.equal(`${png.width}x${png.height}`, size);
      assert.ok(pictureStats(png).colours > 200, icon.src + ' is a picture');
    }
    const links = await page.evaluate(() => [...document.querySelectorAll('link[rel~=icon], link[rel=apple-touch-icon]')]
        .map(l => l.getAttribute('href')));
    for (const href of links) assert.ok(fs.existsSync(path.join(build, href)), href);
    assert.ok(links.includes('apple-touch-icon.png') && links.includes('favicon-32.png'), links.join(' '));
    // The installed app's window is the page without the browser's bars.
    await page.screenshot({path: path.join(shots, 'web-installed-app.png')});
  } finally {
    await page.evaluate(() => navigator.serviceWorker.getRegistrations().then(rs => Promise.all(rs.map(r => r.unregister()))))
        .catch(() => {});
    await page.close();
    await server.close();
  }
});

test('after one visit the game starts offline and plays a level whose pictures it never showed', async () => {
  const server = await serve(build);
  const context = await browser.createBrowserContext();
  try {
    const page = await open(browser, server.url + 'index.html?seed=7', phone, context);
    // A level far from the one played: its pictures were never asked for by the game.
    assert.deepEqual(await drive(page, 'setpref int currentArcadeLevel 57'), {ok: true});
    await page.waitForFunction(() => window.mirabu.offline, {timeout: 60000});
    const kept = await page.evaluate(() => window.mirabu.offline);
    assert.equal(kept.kept, kept.of);
    assert.ok(server.kept.includes('/content/Pictures/mrb-lvl-57-1.svg'), 'kept in the background');
    assert.ok(!server.requests.some(p => p.includes('mrb-lvl-57-')), 'never asked for by the game');

    server.setDown(true);
    const asked = server.requests.length;
    await page.goto(server.url + 'index.html?seed=7', {waitUntil: 'load'});
    await page.waitForFunction(() => window.mirabu.firstFrameMs > 0 || window.mirabu.stopped, {timeout: 60000});
    assert.equal(await page.evaluate(() => window.mirabu.stopped), '');
    await drive(page, 'wait 1');
    await page.screenshot({path: path.join(shots, 'web-offline-start.png')});
    assert.equal((await drive(page, 'dump MainMenuScene/playButton')).dump.shown, true);
    assert.deepEqual(await drive(page, 'tap MainMenuScene/playButton'), {ok: true});
    await drive(page, 'wait 2');
    assert.match(await title(page), /Level 57\b/);
    for (const card of ['pictureBorder1/picture1', 'pictureBorder2/picture2']) {
      const stats = await looks(page, 'GamePlayScene/' + card);
      assert.ok(stats.colours > 40 && stats.topShare < 0.8, `${card} shows its picture: ${JSON.stringify(stats)}`);
    }
    assert.equal(server.requests.length, asked, 'nothing reached the server');
    await page.screenshot({path: path.join(shots, 'web-offline-level.png')});
  } finally {
    await context.close();
    await server.close();
  }
});

test('one tab plays at a time, and taking the game over keeps every win of the other tab', async () => {
  const server = await serve(build);
  const context = await browser.createBrowserContext();
  const url = server.url + 'index.html?seed=7';
  const state = async page => {
    const p = (await drive(page, 'prefs')).prefs;
    return [p.currentArcadeLevel, p.gold];
  };
  const offered = (page, tab) => page.waitForFunction(t => window.mirabu.tab === t &&
      getComputedStyle(document.getElementById('elsewhere')).display !== 'none', {timeout: 30000}, tab);
  try {
    const a = await open(browser, url, phone, context);
    await drive(a, 'setpref int currentArcadeLevel 10');
    await drive(a, 'setpref int gold 636');
    await a.reload({waitUntil: 'load'});
    await a.waitForFunction(() => window.mirabu.firstFrameMs > 0, {timeout: 60000});
    assert.deepEqual(await state(a), [10, 636]);
    await drive(a, 'wait 1');
    await drive(a, 'tap MainMenuScene/playButton');
    await drive(a, 'wait 1.5');

    // A second tab says where the game is and offers to take it over.
    const b = await context.newPage();
    await b.setViewport(phone);
    await b.goto(url, {waitUntil: 'load'});
    await offered(b, 'elsewhere');
    await b.screenshot({path: path.join(shots, 'web-open-elsewhere.png')});
    assert.match(await b.$eval('#elsewhereText', e => e.textContent), /open in another tab/);
    assert.equal(await b.evaluate(() => window.mirabu.firstFrameMs), 0, 'the second tab does not start the game');
    await b.tap('#playHere');
    await b.waitForFunction(() => window.mirabu.firstFrameMs > 0, {timeout: 60000});
    await offered(a, 'lost');
    assert.match(await a.$eval('#elsewhereText', e => e.textContent), /now open in another tab/);

    // B plays on from A's progress: levels 10 and 11.
    assert.deepEqual(await state(b), [10, 636]);
    await drive(b, 'wait 1');
    await drive(b, 'tap MainMenuScene/playButton');
    await drive(b, 'wait 1.5');
    await win(b, 10);
    await win(b, 11);
    assert.deepEqual(await state(b), [12, 644]);

    // Back in A: its old record is dropped, the store read afresh.
    await a.bringToFront();
    await Promise.all([a.waitForNavigation({waitUntil: 'load'}), a.tap('#playHere')]);
    await a.waitForFunction(() => window.mirabu.firstFrameMs > 0, {timeout: 60000});
    await offered(b, 'lost');
    assert.deepEqual(await state(a), [12, 644]);
    await drive(a, 'wait 1');
    await drive(a, 'tap MainMenuScene/playButton');
    await drive(a, 'wait 1.5');
    await win(a, 12);
    assert.deepEqual(await state(a), [13, 648]);

    // Every win is in the store: a new visit has the highest progress.
    await b.close();
    await a.close();
    const later = await open(browser, url, phone, context);
    assert.deepEqual(await state(later), [13, 648]);
  } finally {
    await context.close();
    await server.close();
  }
});

test('a phone types the progress code through its keyboard into the page\'s text field, and copies its own', async () => {
  const server = await serve(build);
  const context = await browser.createBrowserContext();
  await context.overridePermissions(server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  try {
    const page = await open(browser, server.url + 'index.html?seed=7', phone, context);
    const at = async nodePath => {
      const node = (await drive(page, 'dump ' + nodePath)).dump;
      const vp = page.viewport(), r = vp.deviceScaleFactor;
      return {x: vp.width / 2 + node.world[0] / r, y: vp.height / 2 - node.world[1] / r, node};
    };
    const touch = async nodePath => {
      const {x, y} = await at(nodePath);
      await page.touchscreen.tap(x, y);
      await drive(page, 'wait 0.6');
    };
    await drive(page, 'wait 1');
    await touch('TopBar/menuButton');
    await touch('SettingsDialog/moveProgressButton');
    const field = 'MoveProgressDialog/importCodeInput';
    const own = (await at('MoveProgressDialog/exportCodeText')).node.text;
    assert.match(own, /^[0-9A-Z]{4}(-[0-9A-Z]{4})+$/);

    await touch(field);
    assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.tagName), 'INPUT',
                 'the tap focused a text input element: the phone opens its keyboard');
    assert.equal((await at(field)).node.input.focused, true);
    // An on-screen keyboard or an IME hands over text, not key presses.
    const code = own;
    const cdp = await page.createCDPSession();
    await cdp.send('Input.insertText', {text: code.slice(0, 9)});
    await cdp.send('Input.insertText', {text: code.slice(9)});
    await drive(page, 'wait 0.2');
    assert.equal((await at(field)).node.input.text, code);
    // A keyboard's keys type once each, and its backspace erases.
    await page.keyboard.type('q');
    await drive(page, 'wait 0.2');
    assert.equal((await at(field)).node.input.text, code + 'q');
    await page.keyboard.press('Backspace');
    await drive(page, 'wait 0.2');
    assert.equal((await at(field)).node.input.text, code);
    await page.screenshot({path: path.join(shots, 'web-code-typed.png')});

    // The code read is the device's own: the dialog says so, and the keyboard closes with
    // the game's field.
    await touch('MoveProgressDialog/importButton');
    assert.equal((await at('MoveProgressDialog/importResultText')).node.text,
                 'This code holds the progress already on this device: nothing to change.');
    assert.equal((await at(field)).node.input.focused, false);
    assert.notEqual(await page.evaluate(() => document.activeElement && document.activeElement.tagName), 'INPUT');

    await touch('MoveProgressDialog/copyCodeButton');
    assert.deepEqual(await drive(page, 'clipboard'), {clipboard: own});
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), own, 'on the browser\'s clipboard');
    assert.equal((await drive(page, 'dump Toast/toastText')).dump.text, 'Code copied: paste it on your other device');
    await page.screenshot({path: path.join(shots, 'web-code-copied.png')});
  } finally {
    await context.close();
    await server.close();
  }
});

test('a browser without WebGL is told so in plain words, and the game is not started', async () => {
  const server = await serve(build);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/i.test(kind) ? null : get.call(this, kind, ...rest);
      };
    });
    await page.setViewport(phone);
    await page.goto(server.url + 'index.html', {waitUntil: 'load'});
    await page.waitForFunction(() => window.mirabu.stopped, {timeout: 30000});
    await new Promise(resolve => setTimeout(resolve, 300));
    const text = await page.$eval('#status', e => e.textContent);
    assert.match(text, /cannot draw the game: it has no WebGL/);
    assert.match(text, /hardware acceleration/);
    assert.ok(!server.requests.some(p => p.endsWith('index.js')), 'the game\'s code is not loaded');
    assert.equal(await page.$eval('#canvas', e => getComputedStyle(e).display), 'none');
    await page.screenshot({path: path.join(shots, 'web-no-webgl.png')});
  } finally {
    await context.close();
    await server.close();
  }
});
