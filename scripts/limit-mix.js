'use strict';

// node scripts/limit-mix.js [--hosts N] [--runs N] [--module FILE] GIB..., which scripts/limit-mix runs.
//
// What a service that takes strangers' uploads meets under an address-space limit. Each host is a Node process under
// `ulimit -v` of GIB gibibytes, given at once two extractions of a project file whose HDR layer holds six blank faces
// of 16384 x 16384, two extractions of the example's project file and one packing, then one more extraction of the
// example. N hosts run at once, N runs each. Every 20 ms the `Pss:` of each host and all its descendants is summed,
// from their /proc/PID/smaps_rollup. A run fails where a host does not exit with 0, a sound job does not give what it
// gives without a limit, file by file, or an enormous one fails without the memory line. The conversions print their
// progress to standard output, so the results are shown on standard error.

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { promisify } = require('node:util');

const root = path.resolve(__dirname, '..');
const { fingerprint } = require(path.join(root, 'VistrelUtils/tests/node/conversions'));
const { runProgram } = require(path.join(root, 'VistrelUtils/tests/node/support'));
const module_ = require(root);
const extract = promisify(module_.extractVistrelData);
const pack = promisify(module_.createOpxFileFromVistrelFolder);

const Gibibyte = 2 ** 30;
const failed = 'Failed to extract Vistrel data from OPX file!';
const ranOut = 'The job ran out of memory.';

/** The processes below `pid`, and their parents, from one reading of /proc. */
function familyOf(pids) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const parent = fs.readFileSync(`/proc/${name}/stat`, 'utf8').match(/\) \S+ (\d+)/)[1];
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(name);
    } catch {
      // It has ended since the folder was read.
    }
  }
  return pids.map((pid) => {
    const family = [String(pid)];
    for (let at = 0; at < family.length; ++at) family.push(...(children.get(family[at]) ?? []));
    return family;
  });
}

function pssOf(pid) {
  try {
    return Number(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m)[1]) * 1024;
  } catch {
    return 0;
  }
}

/** The host: the mix, and what each job gave, as JSON on standard error. */
const host = async (rootFolder, enormous, room, viewer, output) => {
  const { promisify: wrap } = require('node:util');
  const tools = require(rootFolder);
  const extractIn = wrap(tools.extractVistrelData);
  const packIn = wrap(tools.createOpxFileFromVistrelFolder);
  const outcome = (promise) => promise.then(({ result }) => result, (error) => error.message);
  const made = `${output}/packed/made.opx`;
  const first = await Promise.all([
    outcome(extractIn(enormous, `${output}/enormous-1`)),
    outcome(extractIn(enormous, `${output}/enormous-2`)),
    outcome(extractIn(room, `${output}/room-1`)),
    outcome(extractIn(room, `${output}/room-2`)),
    outcome(packIn(viewer, `${output}/packed`, made, '')),
  ]);
  const last = await outcome(extractIn(room, `${output}/room-3`));
  console.error(JSON.stringify([...first, last]));
};

async function prepare(folder) {
  const blank = path.join(folder, 'blank.cube');
  const enormous = path.join(folder, 'enormous.opx');
  runProgram('make-blank-cube', [blank, 16384]);
  runProgram('make-sample-project', [enormous, '--flat-hdr', blank]);
  const viewer = path.join(folder, 'viewer');
  runProgram('make-sample-package', [path.join(folder, 'package')]);
  await promisify(module_.extractKroTrek)(path.join(folder, 'package'), viewer);
  runProgram('make-sample-scan', [path.join(viewer, 'Window'), 1024, 0, 1, 1.5]);
  const room = path.join(folder, 'room', 'made.opx');
  await pack(viewer, path.join(folder, 'room'), room, '');
  await extract(room, path.join(folder, 'room-alone'));
  return { enormous, room, viewer, expected: fingerprint(path.join(folder, 'room-alone')) };
}

/** Starts a host under `limit` bytes; resolves to its exit, output and errors. */
function startHost(limit, inputs, output, hostModule) {
  const script = `(${host})(...${JSON.stringify([hostModule, inputs.enormous, inputs.room, inputs.viewer, output])})`;
  const command = `ulimit -v ${Math.floor(limit / 1024)} && exec "$0" -e "$1"`;
  const child = spawn('bash', ['-c', command, process.execPath, script], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => (stdout += chunk));
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const ended = new Promise((resolve) =>
    child.on('close', (status, signal) => resolve({ status, signal, stdout, stderr })),
  );
  return { pid: child.pid, ended };
}

function differences(got, expected) {
  return got.filter((file) => !expected.includes(file)).slice(0, 3).join(', ');
}

async function check(inputs, output, ended) {
  const problems = [];
  if (ended.status !== 0 || ended.signal) problems.push(`exit ${ended.status} ${ended.signal ?? ''}`);
  let outcomes = [];
  try {
    outcomes = JSON.parse(ended.stderr.trim().split('\n').pop());
  } catch {
    problems.push(`no outcomes: ${ended.stderr.slice(-300)}`);
  }
  const [enormous1, enormous2, room1, room2, packed, room3] = outcomes;
  for (const [name, result] of [
    ['room-1', room1],
    ['room-2', room2],
    ['room-3', room3],
  ]) {
    if (result !== 'success') problems.push(`${name}: ${result}`);
    else if (JSON.stringify(fingerprint(path.join(output, name))) !== JSON.stringify(inputs.expected))
      problems.push(`${name} differs: ${differences(fingerprint(path.join(output, name)), inputs.expected)}`);
  }
  if (packed !== 'success') problems.push(`packing: ${packed}`);
  else {
    await extract(path.join(output, 'packed/made.opx'), path.join(output, 'packed-viewer'));
    const got = fingerprint(path.join(output, 'packed-viewer'));
    if (JSON.stringify(got) !== JSON.stringify(inputs.expected))
      problems.push(`packing differs: ${differences(got, inputs.expected)}`);
  }
  const memoryLines = ended.stdout.split('\n').filter((line) => line.includes(ranOut)).length;
  const failures = [enormous1, enormous2].filter((result) => result !== 'success');
  if (failures.some((result) => result !== failed)) problems.push(`enormous: ${failures.join(' | ')}`);
  if (memoryLines !== failures.length) problems.push(`${memoryLines} memory lines for ${failures.length} failures`);
  const enormous = [enormous1, enormous2].map((result) => (result === 'success' ? 'whole' : 'out of memory'));
  return { problems, enormous };
}

async function main() {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at < 0 ? fallback : args.splice(at, 2)[1];
  };
  const hosts = Number(option('--hosts', 1));
  const runs = Number(option('--runs', 3));
  // Another build of the module for the hosts, to compare with.
  const hostModule = path.resolve(option('--module', root));
  const limits = args.map(Number);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'limit-mix-'));
  try {
    const inputs = await prepare(folder);
    console.error(`limit GiB | host | peak of host and helpers, GiB | x limit | processes at once | enormous | problems`);
    let bad = 0;
    for (const limitGib of limits) {
      for (let run = 0; run < runs; ++run) {
        const outputs = Array.from({ length: hosts }, (_, at) => path.join(folder, `out-${limitGib}-${run}-${at}`));
        const started = outputs.map((output) => startHost(limitGib * Gibibyte, inputs, output, hostModule));
        const peaks = started.map(() => ({ pss: 0, processes: 0 }));
        let running = true;
        const sampler = (async () => {
          while (running) {
            familyOf(started.map(({ pid }) => pid)).forEach((family, at) => {
              const pss = family.reduce((sum, pid) => sum + pssOf(pid), 0);
              peaks[at].pss = Math.max(peaks[at].pss, pss);
              peaks[at].processes = Math.max(peaks[at].processes, family.length - 1);
            });
            await new Promise((resolve) => setTimeout(resolve, 20));
          }
        })();
        const ended = await Promise.all(started.map(({ ended: end }) => end));
        running = false;
        await sampler;
        for (let at = 0; at < hosts; ++at) {
          const { problems, enormous } = await check(inputs, outputs[at], ended[at]);
          bad += problems.length > 0 ? 1 : 0;
          const peak = peaks[at].pss / Gibibyte;
          // The shell that sets the limit is replaced by Node, so the family is Node's own.
          console.error(
            `${limitGib} | ${run}.${at} | ${peak.toFixed(2)} | ${(peak / limitGib).toFixed(2)} | ${peaks[at].processes} | ` +
              `${enormous.join(', ')} | ${problems.join('; ') || 'none'}`,
          );
          fs.rmSync(outputs[at], { recursive: true, force: true });
        }
      }
    }
    process.exitCode = bad > 0 ? 1 : 0;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main();
