'use strict';

// jxrlib decodes in helper processes of the module's. Damaged data may kill a helper, but never the host, and no
// helper may outlive its decode or leave anything open behind it.

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { jobs, root, tempFolder, runProgram, runInChild, helperName, traces } = require('./support');

/** Sound headers, but decoding it makes jxrlib write out of bounds until it dies. */
const crashing = path.join(root, 'testing/Images/crashes-jxrlib.jxr');

/** A sample project whose flat-panorama setup has `hdr` as its HDR layer. */
function makeProject(folder, hdr = crashing, faceSize = 32) {
  const file = path.join(folder, `sample-${faceSize}.opx`);
  runProgram('make-sample-project', [file, '--face-size', faceSize, '--flat-hdr', hdr]);
  return file;
}

/** Waits until `condition()` holds, for at most `seconds`, and tells whether it did. */
async function eventually(condition, seconds = 20) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; ) {
    if (condition()) return true;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  return false;
}

test('a layer that kills jxrlib is answered, and the host lives on', async (t) => {
  const folder = tempFolder(t);
  const bare = spawnSync('JxrDecApp', ['-i', crashing, '-o', path.join(folder, 'out.bmp')]);
  assert.equal(bare.signal, 'SIGSEGV', 'the stream no longer kills the bare library, so it proves nothing here');

  // The layer is left out as any other that does not decode; the rest of the project is there.
  const file = makeProject(folder);
  const dest = path.join(folder, 'viewer');
  assert.deepEqual(await jobs.extractVistrelData(file, dest), { result: 'success', src: file, dest });
  const faces = fs.readdirSync(path.join(dest, 'Ost'));
  assert.ok(faces.includes('Img_1_32.JPG'), faces.join());
  assert.ok(!faces.some((name) => name.startsWith('hdr_')), faces.join());
});

test('overlapping jobs that decode damaged and sound JPEG XR leave no helper, zombie or descriptor', async (t) => {
  const folder = tempFolder(t);
  const file = makeProject(folder);
  const before = traces();

  const outputs = Array.from({ length: 8 }, (_, job) => path.join(folder, `job-${job}`));
  const results = await Promise.all(outputs.map((dest) => jobs.extractVistrelData(file, dest)));
  assert.deepEqual(
    results.map(({ result }) => result),
    outputs.map(() => 'success'),
  );
  assert.deepEqual(traces(), before);
});

test('a worker thread that ends during a decode leaves nothing behind', async (t) => {
  const folder = tempFolder(t);
  const file = makeProject(folder, crashing, 256);
  const before = traces();

  const { Worker } = require('node:worker_threads');
  const worker = new Worker(
    `const { promisify } = require('node:util');
     const extract = promisify(require(${JSON.stringify(root)}).extractVistrelData);
     (async () => { for (let round = 0; ; ++round) await extract(${JSON.stringify(file)}, ${JSON.stringify(folder)} + '/w' + round); })();`,
    { eval: true },
  );
  assert.ok(await eventually(() => traces().helpers > 0), 'no decode was seen running');
  await worker.terminate();

  await eventually(() => traces().helpers === 0 && traces().descriptors === before.descriptors);
  assert.deepEqual(traces(), before);
});

test('process.exit() during a decode ends the helpers too', async (t) => {
  const folder = tempFolder(t);
  const file = makeProject(folder, crashing, 256);

  const main = async (rootFolder, project, output) => {
    const extract = require('node:util').promisify(require(rootFolder).extractVistrelData);
    const helpers = () =>
      require('node:fs')
        .readdirSync('/proc')
        .filter((name) => /^\d+$/.test(name))
        .filter((name) => {
          try {
            const stat = require('node:fs').readFileSync(`/proc/${name}/stat`, 'utf8');
            return / \(jxr-decoder\) [^Z] (\d+)/.test(stat) && stat.match(/\) \S+ (\d+)/)[1] === String(process.pid);
          } catch {
            return false;
          }
        });
    (async () => {
      for (let round = 0; ; ++round) await extract(project, `${output}/x${round}`);
    })();
    for (;;) {
      await new Promise((resolve) => setTimeout(resolve, 5));
      const running = helpers();
      if (running.length > 0) {
        console.log(`helpers: ${running.join(' ')}`);
        process.exit(0);
      }
    }
  };
  const child = runInChild(main, file, folder);
  assert.equal(child.status, 0, child.stderr);
  const pids = child.stdout.match(/^helpers: (.*)$/m)[1].split(' ');

  const alive = () =>
    pids.filter((pid) => {
      try {
        return !/^\d+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
      } catch {
        return false;
      }
    });
  await eventually(() => alive().length === 0, 10);
  assert.deepEqual(alive(), []);
});

test('helpers at work keep to the thread limit, whatever the number of jobs at once', async (t) => {
  const folder = tempFolder(t);
  const file = makeProject(folder, crashing, 256);

  // Each job decodes faces on a thread of its own and on the team's; each decode of a face starts a helper.
  const main = async (rootFolder, support, project, output) => {
    const extract = require('node:util').promisify(require(rootFolder).extractVistrelData);
    const { traces } = require(support);
    let most = 0;
    const timer = setInterval(() => (most = Math.max(most, traces().helpers)), 1);
    for (let round = 0; round < 3; ++round) {
      await Promise.all([0, 1, 2, 3].map((job) => extract(project, `${output}/${round}-${job}`)));
    }
    clearInterval(timer);
    console.log(JSON.stringify({ most }));
  };
  const script = `(${main})(...${JSON.stringify([root, require.resolve('./support'), file, folder])})`;
  const env = { ...process.env, OMP_NUM_THREADS: '2' };
  const child = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', env });
  assert.equal(child.status, 0, child.stderr);
  const { most } = JSON.parse(child.stdout.trim().split('\n').pop());
  assert.ok(most > 0, 'no helper was seen at work');
  assert.ok(most <= 2, `${most} helpers at once`);
});

test('a module without its helper says so, and names it', async (t) => {
  const folder = tempFolder(t);
  const file = makeProject(folder, crashing, 16);
  const release = path.join(root, 'build/release');
  const cases = { missing: null, 'not executable': 0o644 };

  for (const [name, mode] of Object.entries(cases)) {
    const place = path.join(folder, name.replace(' ', '-'));
    fs.mkdirSync(place);
    fs.copyFileSync(path.join(release, 'opxTools.node'), path.join(place, 'opxTools.node'));
    fs.cpSync(path.join(release, 'PublishedResources'), path.join(place, 'PublishedResources'), { recursive: true });
    if (mode !== null) {
      fs.copyFileSync(path.join(release, helperName), path.join(place, helperName));
      fs.chmodSync(path.join(place, helperName), mode);
    }

    const main = (_, module, project, dest) =>
      require(module).extractVistrelData(project, dest, (error) => console.log(error ? error.message : 'success'));
    const child = runInChild(main, path.join(place, 'opxTools.node'), file, path.join(place, 'viewer'));
    assert.equal(child.status, 0, child.stderr);
    const said = child.stdout.trim().split('\n').pop();
    assert.equal(said.startsWith(`The JPEG XR decoder "${path.join(place, helperName)}" cannot be started: `), true, said);
  }
});
