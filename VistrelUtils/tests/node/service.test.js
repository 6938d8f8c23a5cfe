'use strict';

// What a service that keeps the module loaded for weeks does to it.

const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const { once } = require('node:events');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { conversions, makeInputs, filesOf, fingerprint, describeProjectFile } = require('./conversions');
const { tempFolder, runInChild, runProgram } = require('./support');

const kinds = Object.keys(conversions);

/** The arguments that make Node run one conversion, and print its error to standard error. */
function convertInChild(kind, input, output) {
  const script = `const [, helper, kind, ...paths] = process.argv;
    require(helper).conversions[kind](...paths).catch((error) => console.error(error.message))`;
  return ['-e', script, require.resolve('./conversions'), kind, input, output];
}

test('overlapping jobs give what they give alone, and close their files', async (t) => {
  const folder = tempFolder(t);
  const inputs = await makeInputs(folder);
  const resultOf = async (kind) => {
    const output = path.join(fs.mkdtempSync(path.join(folder, 'job')), 'output');
    const { opxfile } = await conversions[kind](inputs[kind], output);
    return opxfile ? fingerprint((await conversions.project(opxfile, `${output}-viewer`)).dest) : fingerprint(output);
  };
  const openFiles = () => fs.readdirSync('/proc/self/fd').length;

  const alone = [];
  for (const kind of kinds) alone.push(await resultOf(kind));
  const openAtFirst = openFiles();

  for (let round = 0; round < 3; ++round) {
    const failing = kinds.map((kind) => assert.rejects(conversions[kind](__filename, path.join(folder, `no-${kind}`))));
    assert.deepEqual(await Promise.all([...kinds, ...kinds].map(resultOf)), [...alone, ...alone]);
    await Promise.all(failing);
    assert.equal(openFiles(), openAtFirst);
  }
});

test('the files and the printed lines do not depend on the number of threads', async (t) => {
  const folder = tempFolder(t);
  const inputs = await makeInputs(folder);
  const output = path.join(folder, 'output');
  const firstLines = { package: /Writing face Image/, project: /Writing face Image/, viewer: /check setup has dat file/ };
  for (const kind of kinds) {
    const [one, many] = ['1', '5'].map((OMP_NUM_THREADS) => {
      fs.rmSync(output, { recursive: true, force: true });
      const options = { env: { ...process.env, OMP_NUM_THREADS }, encoding: 'utf8' };
      const { stdout } = spawnSync(process.execPath, convertInChild(kind, inputs[kind], output), options);
      // What a packing makes is its project file.
      const files = kind === 'viewer' ? describeProjectFile(path.join(output, 'made.opx')) : fingerprint(output);
      return [stdout, files];
    });
    assert.match(one[0], firstLines[kind]);
    assert.deepEqual(many, one, kind);
  }
});

test('an extraction whose writes fail part-way names the file', async (t) => {
  const folder = tempFolder(t);
  const inputs = await makeInputs(folder);
  for (const kind of ['package', 'project']) {
    const output = path.join(folder, `output-${kind}`);
    const limited = ['-c', 'ulimit -f 60; exec "$@"', 'sh', process.execPath];
    const child = spawnSync('sh', [...limited, ...convertInChild(kind, inputs[kind], output)], { encoding: 'utf8' });
    assert.equal(child.status, 0);
    assert.ok(child.stderr.includes(`${output}/`), child.stderr);
  }
});

test('a job that runs out of memory fails rather than leave a layer out', async (t) => {
  const folder = tempFolder(t);
  const inputs = await makeInputs(folder, 1024, ['--uniform', '--setups', '1']);
  const sizeOf = (output) => filesOf(output).reduce((sum, file) => sum + fs.statSync(file).size, 0);

  // Once the pool's threads are there, the child allows itself so many more megabytes of address space.
  const script = `const [, helper, megabytes, kind, ...paths] = process.argv;
    const { conversions } = require(helper);
    fs.promises.readFile('/proc/self/statm', 'utf8').then((pages) => {
      child_process.execSync('prlimit --pid ' + process.pid + ' --as=' + (parseInt(pages) * 4096 + megabytes * 2 ** 20));
      return conversions[kind](...paths);
    }).catch(() => (process.exitCode = 3))`;
  const env = { ...process.env, OMP_NUM_THREADS: '1', MALLOC_ARENA_MAX: '1' };

  for (const kind of kinds) {
    const outcomes = [1000, 12, 20, 28, 36, 44, 60].map((megabytes) => {
      const output = path.join(folder, `${kind}-${megabytes}`);
      const args = ['-e', script, require.resolve('./conversions'), megabytes, kind, inputs[kind], output];
      const { status } = spawnSync(process.execPath, args, { env, stdio: 'ignore' });
      return status === 0 ? sizeOf(output) : `exit ${status}`;
    });
    assert.deepEqual([...new Set(outcomes)], [sizeOf(path.join(folder, `${kind}-1000`)), 'exit 3'], kind);
  }
});

test('under an address-space limit, a job that needs too much memory says so, and the host goes on', async (t) => {
  const folder = tempFolder(t);
  const inputs = await makeInputs(folder);
  // Six blank faces of 8192 x 8192: under a megabyte of JPEG XR, and 1.6 GB of pixels once decoded.
  const blank = path.join(folder, 'blank.cube');
  const enormous = path.join(folder, 'enormous.opx');
  runProgram('make-blank-cube', [blank, 8192]);
  runProgram('make-sample-project', [enormous, '--flat-hdr', blank]);

  // The limit leaves the process so many megabytes beyond what it has mapped at rest:
  // - 1024: the enormous faces do not fit, and a sound job afterwards does;
  // - 256: not even the room for a face's pixels, which the host maps before the JPEG XR helper writes them;
  // - 128: not all the threads of a small job can be started, and a sound job may or may not fit.
  const main = async (root, megabytes, project, small, output) => {
    const { promisify } = require('node:util');
    const extract = promisify(require(root).extractVistrelData);
    const pages = parseInt(require('node:fs').readFileSync('/proc/self/statm', 'utf8'));
    require('node:child_process').execSync(`prlimit --pid ${process.pid} --as=${pages * 4096 + megabytes * 2 ** 20}`);
    const outcomes = [];
    for (const [input, name] of [[project, 'first'], [small, 'second']]) {
      outcomes.push(await extract(input, `${output}-${name}`).then(({ result }) => result, (error) => error.message));
    }
    console.error(JSON.stringify(outcomes));
  };
  const failed = 'Failed to extract Vistrel data from OPX file!';
  const ranOut = `${failed} The job ran out of memory.\n`;
  for (const [megabytes, project, expected] of [
    [1024, enormous, [failed, 'success']],
    [256, enormous, [failed]],
    [128, inputs.project, []],
  ]) {
    const child = runInChild(main, megabytes, project, inputs.project, path.join(folder, `${megabytes}`));
    assert.deepEqual([child.status, child.signal], [0, null], child.stderr);
    const outcomes = JSON.parse(child.stderr);
    assert.deepEqual(outcomes.slice(0, expected.length), expected, megabytes);
    // Each job succeeds, or fails for want of memory and says so.
    assert.ok(outcomes.every((outcome) => outcome === 'success' || outcome === failed), outcomes);
    const lines = child.stdout.split(/^/m).filter((line) => line.includes('memory'));
    assert.deepEqual(lines, outcomes.filter((outcome) => outcome === failed).map(() => ranOut), megabytes);
  }
});

test('a creation that is killed while it writes the project file leaves the older one', async (t) => {
  const folder = tempFolder(t);
  const { viewer } = await makeInputs(folder);
  const output = path.join(folder, 'output');
  const file = path.join(output, 'made.opx');
  fs.mkdirSync(output);
  fs.writeFileSync(file, 'older');

  const child = spawn(process.execPath, convertInChild('viewer', viewer, output), { stdio: 'ignore' });
  const watcher = fs.watch(output, (_, name) => name !== 'temp' && child.kill('SIGKILL'));
  await once(child, 'exit');
  watcher.close();

  // The signal may come too late, and then the new file must be whole.
  if (fs.readFileSync(file, 'utf8') !== 'older') await conversions.project(file, path.join(folder, 'again'));
});

test('neither the end of a worker thread nor process.exit() during a job crashes the process', async (t) => {
  const folder = tempFolder(t);
  await makeInputs(folder);

  const main = async (_, helper, inputs) => {
    const { Worker } = require('node:worker_threads');
    const startJobs = (from, place, name) => {
      for (const [kind, convert] of Object.entries(require(from).conversions)) {
        convert(`${place}/${kind}`, `${place}/${name}-${kind}`);
      }
    };
    const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

    for (const ending of ['', 'process.exit()']) {
      const worker = new Worker(
        `(${startJobs})(...${JSON.stringify([helper, inputs, `worker${ending.length}`])});
         require('node:worker_threads').parentPort.postMessage('started'); ${ending}`,
        { eval: true },
      );
      await require('node:events').once(worker, 'message');
      await worker.terminate();
    }
    startJobs(helper, inputs, 'main');
    await pause(20);
    process.exit(7);
  };
  const child = runInChild(main, require.resolve('./conversions'), folder);
  assert.deepEqual([child.status, child.signal, child.stderr], [7, null, '']);
});
