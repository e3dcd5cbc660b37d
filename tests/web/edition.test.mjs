// An edition's page (./web.sh --content DIR): its config.json is read as on the desktop, so
// its name shows on the main menu and in the tab's title, and a config.json the game cannot
// use says why on the page in place of the loader. tests/web/run.sh builds the two editions
// into build-web-editions/ (or MIRABU_WEB_EDITIONS): "named" and "broken".
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {drive, launch, open, phone, serve} from './page_lib.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const editions = process.env.MIRABU_WEB_EDITIONS || path.join(repo, 'build-web-editions');

let named, broken, browser;
before(async () => {
  named = await serve(path.join(editions, 'named'));
  broken = await serve(path.join(editions, 'broken'));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await named?.close();
  await broken?.close();
});

test("an edition's name shows on the page's main menu and in its title", async () => {
  const page = await open(browser, named.url + 'index.html', phone);
  assert.deepEqual(await drive(page, 'wait 0.5'), {ok: true});
  assert.equal((await drive(page, 'dump MainMenuScene/logoText')).dump.text, 'Wordy Pics');
  assert.equal(await page.title(), 'Wordy Pics');
  await page.browserContext().close();
});

test("an edition's config.json that cannot be used says why in place of the loader", async () => {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(phone);
  await page.goto(broken.url + 'index.html', {waitUntil: 'load'});
  await page.waitForFunction(() => window.mirabu && window.mirabu.stopped, {timeout: 60000});
  await new Promise(resolve => setTimeout(resolve, 300));  // past the loader's own status updates
  const [stopped, status, first] = await page.evaluate(
      () => [window.mirabu.stopped, document.getElementById('status').textContent, window.mirabu.firstFrameMs]);
  const why = 'config.json: "GameId" must be a whole number from -2147483648 to 2147483647, not "fourteen"';
  assert.equal(stopped, why);
  assert.equal(status, 'The game stopped: ' + why);
  assert.equal(first, 0, 'no frame of the game was drawn');
  await ctx.close();
});
