-- A flock of octahedra seeking the origin.
swarm = swarm or Swarm.new()
swarm:init(Name.new("octahedron"), 128, Vec3.new(0.0))

function tick(deltaTime)
  swarm:update(deltaTime)
end
