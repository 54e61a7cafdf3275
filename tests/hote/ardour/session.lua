-- Ardour's headless Lua session (ardour7-lua), driven by comparer.py.
--   session.lua creer DIR NAME RATE BLOCK
--     a new session with one stereo track "Piste", saved and closed.
--   session.lua exporter DIR NAME BLOCK OUT.wav FRAMES TEMPO FORMAT [preset=LABEL] [PARAM=VALUE ...]
--     the session reloaded (its XML now holds the region and the tempo), our plug-in inserted on
--     the track, the factory preset of that label loaded through Ardour's preset list (each preset
--     it lists reported as "PRESET label"), then the parameters set (FORMAT lv2: by ID in plain
--     values; vst3: by name, normalised 0..1), the master bus exported over frames [0, FRAMES) as
--     a 32-bit float WAV.
-- Any failure reports "ECHEC: ..." and exits with status 3; the export ends with "EXPORTE".
-- Reports go to stderr, unbuffered: Lua's print goes through a buffer that a crash would lose.

local function dire(message)
  io.stderr:write(message .. "\n")
end

local function echec(message)
  dire("ECHEC: " .. message)
  os.exit(3)
end

local function moteur(bloc)
  local be = AudioEngine:set_backend("None (Dummy)", "", "")
  if not be or be:isnil() then echec("no dummy backend") end
  if be:set_buffer_size(bloc) ~= 0 then echec("buffer size " .. bloc .. " refused") end
  return be
end

-- Whether each of the track's two outputs reaches the master bus's input of the same rank.
local function vers_master(piste)
  local sorties, entrees = piste:output(), Session:master_out():input()
  for c = 0, 1 do
    if not sorties:audio(c):connected_to(entrees:audio(c):name()) then return false end
  end
  return true
end

local phase = arg[1]

if phase == "creer" then
  local dossier, nom, frequence, bloc = arg[2], arg[3], tonumber(arg[4]), tonumber(arg[5])
  moteur(bloc)
  if not create_session(dossier, nom, frequence) then echec("create_session " .. dossier) end
  local pistes = Session:new_audio_track(2, 2, nil, 1, "Piste", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  if pistes:size() ~= 1 then echec("no track") end
  -- The track reaches the master bus through Ardour's auto-connect thread: saving before it has
  -- run leaves the master's inputs unconnected and the export silent.
  local piste = pistes:front()
  for _ = 1, 100 do
    if vers_master(piste) then break end
    sleep(0.05)
  end
  if not vers_master(piste) then
    echec("the track's outputs never reached the master bus")
  end
  Session:save_state("", false, false, false, false, false)
  -- No reference to the session's objects may outlive it.
  piste, pistes = nil, nil
  collectgarbage()
  close_session()
  dire("CREE")
  return
end

if phase ~= "exporter" then echec("unknown phase " .. tostring(phase)) end

local dossier, nom, bloc, sortie, trames, tempo, format =
  arg[2], arg[3], tonumber(arg[4]), arg[5], tonumber(arg[6]), tonumber(arg[7]), arg[8]
local be = moteur(bloc)
if not load_session(dossier, nom) then echec("load_session " .. dossier) end
if be:buffer_size() ~= bloc then echec("period " .. be:buffer_size() .. ", expected " .. bloc) end

local piste = Session:route_by_name("Piste")
if piste:isnil() then echec("track Piste missing") end
if not vers_master(piste) then
  echec("the track does not feed the master bus")
end
local playlist = piste:to_track():playlist()
if playlist:region_list():size() ~= 1 then echec("the track's playlist has no region") end

-- The region plays as written: no fades at its ends.
Session:cfg():set_use_region_fades(false)
for r in playlist:region_list():iter() do
  local ar = r:to_audioregion()
  ar:set_fade_in_active(false)
  ar:set_fade_out_active(false)
  if r:position():samples() ~= 0 or r:length():samples() ~= trames or ar:n_channels() ~= 2 then
    echec(string.format("region at %d, %d frames, %d channels", r:position():samples(),
                        r:length():samples(), ar:n_channels()))
  end
end

local carte = Temporal.TempoMap.read()
local bpm = carte:quarters_per_minute_at(Temporal.timepos_t(0))
carte = nil
if math.abs(bpm - tempo) > 1e-9 then echec("tempo " .. bpm .. ", expected " .. tempo) end

local type_plugin, nom_plugin
if format == "lv2" then
  type_plugin, nom_plugin = ARDOUR.PluginType.LV2, "urn:kerbane:ondeval"
elseif format == "vst3" then
  type_plugin, nom_plugin = ARDOUR.PluginType.VST3, "Ondeval"
else
  echec("unknown format " .. tostring(format))
end
local proc = ARDOUR.LuaAPI.new_plugin(Session, nom_plugin, type_plugin, "")
if proc:isnil() then echec("plug-in " .. nom_plugin .. " not found") end
if piste:add_processor_by_index(proc, 0, nil, true) ~= 0 then echec("plug-in not inserted") end

-- The plug-in's controls, by the name the host gives them.
local controles = {}
local automatable = proc:to_automatable()
for p in automatable:all_automatable_params():iter() do
  local ac = automatable:automation_control(p, false)
  if not ac:isnil() then
    local n = ac:name()
    -- LV2 properties are named after their URI; the framework's VST3 parameters after their name.
    n = n:gsub("^property%-urn:kerbane:ondeval:", "")
    controles[n] = ac
  end
end

local premier = 9
local etiquette = arg[9] and arg[9]:match("^preset=(.*)$")
if etiquette then
  premier = 10
  local plugin = proc:to_insert():plugin(0)
  -- The presets Ardour lists for the plug-in, as its preset menu shows them.
  for p in plugin:get_info():get_presets(false):iter() do dire("PRESET " .. p.label) end
  local ps = plugin:preset_by_label(etiquette)
  if not ps or not ps.valid then echec("no preset labelled " .. etiquette) end
  if not plugin:load_preset(ps) then echec("preset " .. etiquette .. " not loaded") end
end

for i = premier, #arg do
  local cle, valeur = arg[i]:match("^(.-)=(.*)$")
  local ac = cle and controles[cle]
  if not ac then echec("no control " .. tostring(cle)) end
  ac:set_value(tonumber(valeur), PBD.GroupControlDisposition.NoGroup)
  if math.abs(ac:get_value() - tonumber(valeur)) > 1e-6 then
    echec(cle .. " holds " .. ac:get_value() .. " after " .. valeur)
  end
end

-- 32-bit float WAV at the session's rate, neither normalised nor dithered.
local dossier_export = ARDOUR.user_config_directory(-1) .. "/export"
os.execute("mkdir -p '" .. dossier_export .. "'")
local uuid_format = "6f1c1a8e-3f7b-4c55-9a52-0e5d8a6c0b11"
local uuid_preset = "b3a4d0e2-7c1f-4e8a-8d3b-5f2a9c1e7d40"
local f = io.open(dossier_export .. "/ondeval-float.format", "w")
f:write([[<?xml version="1.0" encoding="UTF-8"?>
<ExportFormatSpecification name="ondeval float" id="]] .. uuid_format .. [[" with-cue="false" with-toc="false" with-mp4chaps="false" command="" analyse="false" soundcloud-upload="false">
  <Encoding id="F_WAV" type="T_Sndfile" extension="wav" name="WAV" has-sample-format="true" channel-limit="256"/>
  <SampleRate rate="1"/>
  <SRCQuality quality="SRC_SincBest"/>
  <EncodingOptions>
    <Option name="sample-format" value="SF_Float"/>
    <Option name="dithering" value="D_None"/>
    <Option name="tag-metadata" value="false"/>
    <Option name="tag-support" value="false"/>
    <Option name="broadcast-info" value="false"/>
  </EncodingOptions>
  <Processing>
    <Normalize enabled="false" loudness="no" dbfs="0" lufs="-23" dbtp="-1"/>
    <Silence>
      <Start><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></Start>
      <End><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></End>
    </Silence>
  </Processing>
</ExportFormatSpecification>
]])
f:close()
f = io.open(dossier_export .. "/ondeval-float.preset", "w")
f:write([[<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="]] .. uuid_preset .. [[" name="ondeval float">
  <ExportFormat id="]] .. uuid_format .. [["/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
]])
f:close()

local export = Session:simple_export()
if not export:set_preset(uuid_preset) then echec("export preset not found") end
local dossier_sortie = sortie:match("^(.*)/[^/]*$")
export:set_folder(dossier_sortie)
export:set_name("export-ardour")
export:set_range(0, trames)
if not export:run_export() then echec("export failed") end

-- Closing the session after an export dead-locks with the dummy backend: stop the track's
-- processing, let a cycle pass, and leave.
piste:set_active(false, nil)
sleep(0.1)
local produit = dossier_sortie .. "/export-ardour.wav"
if not os.rename(produit, sortie) then echec("no exported file " .. produit) end
dire("EXPORTE")
os.exit(0)
