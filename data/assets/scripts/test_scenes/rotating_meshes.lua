-- A cloud of octahedra spinning about +Y and orbiting a point in front of the default camera.
rotatingMeshes = rotatingMeshes or RotatingMeshes.new()
rotatingMeshes:init(Name.new("octahedron"), 256, Vec3.new(0.0), Vec3.new(0.5), 1500.0, true)

function tick(deltaTime)
  rotatingMeshes:update(deltaTime)
end
