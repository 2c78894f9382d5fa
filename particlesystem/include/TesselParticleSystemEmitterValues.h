/*
 * Holds one table from which the emitter's storage and its accessors are both generated, so that a
 * value is described in a single row. Nothing is produced here: the code that expands the table
 * passes in a macro taking the six columns and uses the ones it needs. EmitterData expands it into
 * one data column per row, and Emitter into a getter and setter pair per row. The types are only
 * spelled as text here, so the headers declaring them have to be included before the place of
 * expansion. The order of the rows is the order of the columns.
 */
#pragma once
// The emitter's values after its effect link and over-lifetime offset, in record order:
// X(name, value type, default for a new emitter, setter behaviour, property kind, value names).
// Setter behaviours: A mark + GPU records; B mark; C mark + GPU records + radius; D mark + GPU
// records + refresh (recreate); E mark + refresh (recreate); F mark + pool size; G mark + GPU
// records + radius + pool size without refresh; I mark only; J refresh (recreate) without
// mark; K refresh without mark; S its own setter. Kinds: P plain, E enumeration, M bit mask.

#define TESSEL_PS_GROUP_NAMES                                                                                   \
  "Group00:Group01:Group02:Group03:Group04:Group05:Group06:Group07:Group08:Group09:Group10:Group11:Group12:" \
  "Group13:Group14:Group15:Group16:Group17:Group18:Group19:Group20:Group21:Group22:Group23:Group24:Group25:"  \
  "Group26:Group27:Group28:Group29:Group30:Group31"

// X(Radius, float, 50.0f, C, P, nullptr) becomes the column m_Radius in EmitterData and getRadius
// and setRadius in Emitter. A new row needs the behaviour letter matching what depends on the
// value: EmissionRate marked B instead of F would leave the pool size stale. Tint's default has
// outer parentheses because braces do not shield commas from the preprocessor, which would
// otherwise see extra arguments. Every row but the last ends in a backslash, and a double-slash
// comment inside the table would swallow the rows after it, since continued lines are joined
// before comments are removed.
#define TESSEL_PS_EMITTER_VALUES(X)                                                                              \
  X(PoolSize, uint32_t, 0u, J, P, nullptr)                                                                       \
  X(PrewarmingTime, float, 5.0f, B, P, nullptr)                                                                  \
  X(SimulationDistance, float, 2500.0f, B, P, nullptr)                                                           \
  X(LightSpawnDistance, float, 2500.0f, A, P, nullptr)                                                           \
  X(BoundingSphereRadiusDefault, float, 50.0f, K, P, nullptr)                                                    \
  X(BoundingSphereRadiusOverride, float, 50.0f, B, P, nullptr)                                                   \
  X(ForceFieldCollisionMask, uint32_t, 0u, B, M, TESSEL_PS_GROUP_NAMES)                                          \
  X(VectorFieldCollisionMask, uint32_t, 0u, B, M, TESSEL_PS_GROUP_NAMES)                                         \
  X(LocalPosition, glm::vec3, glm::vec3(0.0f), B, P, nullptr)                                                    \
  X(LocalOrientation, glm::quat, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), B, P, nullptr)                               \
  X(LocalScale, glm::vec3, glm::vec3(1.0f), B, P, nullptr)                                                       \
  X(EmissionFlags, uint16_t, uint16_t{0u}, B, M,                                                                 \
    "SpreadParticlesOnTriangles:SkinSpawnPositions:ColorAccordingToTexture:ScaleAccordingToArea:"                \
    "ShiftAlongNormals:AlignToNormals:AlignToGrid:InitialBurst:LinkEmissionRateToVelocity:"                      \
    "LinkBurstIntervalToVelocity:ReadFieldWeightFromColorR(!):ReadEmissionRateFromColorG(!)")                    \
  X(EmitterType, uint8_t, uint8_t{0u}, E, E,                                                                     \
    "SphereDirectional:SphereRadial:BoxDirectional:BoxRadial:CylinderDirectional:CylinderRadial:Mesh:Trail:"    \
    "SphereHullDirectional:SphereHullRadial:BoxHullDirectional:BoxHullRadial:CylinderHullDirectional:"           \
    "CylinderHullRadial")                                                                                        \
  X(ParticlesDistribution, float, 0.5f, B, P, nullptr)                                                           \
  X(Radius, float, 50.0f, C, P, nullptr)                                                                         \
  X(CylinderHeight, float, 1.0f, A, P, nullptr)                                                                  \
  X(BoxMin, glm::vec3, glm::vec3(0.0f), C, P, nullptr)                                                           \
  X(BoxMax, glm::vec3, glm::vec3(0.0f), C, P, nullptr)                                                           \
  X(EmissionRelativeToVelocityFactor, float, 1.0f, B, P, nullptr)                                                \
  X(EmissionRate, float, 50.0f, F, P, nullptr)                                                                   \
  X(BurstCount, uint32_t, 0u, B, P, nullptr)                                                                     \
  X(BurstIntervalMin, float, -1.0f, S, P, nullptr)                                                               \
  X(BurstIntervalMax, float, -1.0f, S, P, nullptr)                                                               \
  X(BurstParticleCountMin, uint32_t, 50u, S, P, nullptr)                                                         \
  X(BurstParticleCountMax, uint32_t, 100u, S, P, nullptr)                                                        \
  X(BurstSoundEventName, Tessel::Foundation::Name32, Tessel::Foundation::Name32(), I, P, nullptr)                \
  X(InitialLifetimeMin, float, 1.0f, A, P, nullptr)                                                              \
  X(InitialLifetimeMax, float, 8.0f, G, P, nullptr)                                                              \
  X(TrailLifetime, float, 1.0f, G, P, nullptr)                                                                   \
  X(InitialVelocityMin, glm::vec3, glm::vec3(0.0f), C, P, nullptr)                                               \
  X(InitialVelocityMax, glm::vec3, glm::vec3(0.0f), C, P, nullptr)                                               \
  X(InitialAngularVelocityMin, glm::vec3, glm::vec3(0.0f), A, P, nullptr)                                        \
  X(InitialAngularVelocityMax, glm::vec3, glm::vec3(0.0f), A, P, nullptr)                                        \
  X(InitialRotationMin, glm::vec3, glm::vec3(0.0f), A, P, nullptr)                                               \
  X(InitialRotationMax, glm::vec3, glm::vec3(0.0f), A, P, nullptr)                                               \
  X(InitialScaleMin, float, 1.0f, A, P, nullptr)                                                                 \
  X(InitialScaleMax, float, 2.0f, C, P, nullptr)                                                                 \
  X(InitialMassMin, float, 1.0f, A, P, nullptr)                                                                  \
  X(InitialMassMax, float, 1.0f, A, P, nullptr)                                                                  \
  X(ShiftNormalMin, float, 0.0f, A, P, nullptr)                                                                  \
  X(ShiftNormalMax, float, 5.0f, A, P, nullptr)                                                                  \
  X(FlipProbability, float, 0.0f, A, P, nullptr)                                                                 \
  X(LightSpawnProbability, float, 0.0f, A, P, nullptr)                                                           \
  X(Tint, Tessel::Math2::Color, (Tessel::Math2::Color{1.0f, 1.0f, 1.0f, 1.0f}), A, P, nullptr)                   \
  X(SimulationFlags, uint16_t, uint16_t{0u}, E, M,                                                               \
    "ScreenSpaceCollision:SpawnLights:PrewarmingEnabled:LocalSpaceSimulation:WorldSpaceGravity:ReturnToOrigin:" \
    "DisableReturnToOriginOnCollision:DisableReturnToOriginElastic:SkinnedParticleOrigins:"                      \
    "ForceFieldInteraction:VectorFieldInteraction:MotionFieldInteraction:AlignToAxisOnCollision")                \
  X(Gravity, float, -980.0f, C, P, nullptr)                                                                      \
  X(Damping, float, 0.003f, C, P, nullptr)                                                                       \
  X(TimeToReturnToOrigin, float, 0.5f, A, P, nullptr)                                                            \
  X(VelocityOverLifetimeFactor, float, 1.0f, A, P, nullptr)                                                      \
  X(RotationsOverLifetimeFactor, float, 0.0f, A, P, nullptr)                                                     \
  X(RotationsOverLifetimeOrientation, glm::vec3, glm::vec3(0.0f), A, P, nullptr)                                 \
  X(CollisionMaterialMask, uint8_t, uint8_t{0u}, A, M, "Group1:Group2:Group3:Group4:Group5:Group6:Group7:Group8") \
  X(NoCollisionTimeout, float, 0.25f, A, P, nullptr)                                                             \
  X(CollisionOffset, float, 10.0f, A, P, nullptr)                                                                \
  X(CollisionRestitution, float, 0.5f, A, P, nullptr)                                                            \
  X(CollisionRestitutionXZ, float, 0.5f, A, P, nullptr)                                                          \
  X(CollisionAngularRestitution, float, 0.5f, A, P, nullptr)                                                     \
  X(LightRadius, float, 50.0f, A, P, nullptr)                                                                    \
  X(LightIntensity, float, 150.0f, A, P, nullptr)                                                                \
  X(LightSphereRadius, float, 5.0f, A, P, nullptr)                                                               \
  X(RenderingFlags, uint16_t, uint16_t{0u}, E, M,                                                                \
    "DoubleSided:Emissive:SoftEdge:AxisAligned:VelocityAligned:VelocityStretched:Distort:Dissolve:Flow:Trail:"  \
    "CastShadows:FullResolution")                                                                                \
  X(RenderStyle, uint8_t, uint8_t{1u}, S, E, "Mesh:Sprite:Distort")                                              \
  X(ModelName, Tessel::Foundation::Name32, Tessel::Foundation::Name32(), S, P, nullptr)                          \
  X(SpriteTextureName, Tessel::Foundation::Name32, Tessel::Foundation::Name32(), D, P, nullptr)                  \
  X(DissolveTextureName, Tessel::Foundation::Name32, Tessel::Foundation::Name32(), D, P, nullptr)                \
  X(DistortTextureName, Tessel::Foundation::Name32, Tessel::Foundation::Name32(), D, P, nullptr)                 \
  X(FlowTextureName, Tessel::Foundation::Name32, Tessel::Foundation::Name32(), D, P, nullptr)                    \
  X(ColorIntensity, float, 1.0f, B, P, nullptr)                                                                  \
  X(AlphaIntensity, float, 1.0f, B, P, nullptr)                                                                  \
  X(SpriteAlignment, glm::vec3, glm::vec3(0.0f), A, P, nullptr)                                                  \
  X(SpriteVelocityScaleFactor, float, 0.02f, A, P, nullptr)                                                      \
  X(TrailTextureMode, uint8_t, uint8_t{0u}, A, E, "Default:Stretch:DistanceToSpawn:DistanceToEmitter")           \
  X(TrailTextureDistance, float, 50.0f, A, P, nullptr)                                                           \
  X(TrailFadeStartDistance, float, 0.0f, A, P, nullptr)                                                          \
  X(TrailFadeStartInterval, float, 0.0f, A, P, nullptr)                                                          \
  X(TrailFadeEndDistance, float, 0.0f, A, P, nullptr)                                                            \
  X(TrailFadeEndInterval, float, 0.0f, A, P, nullptr)                                                            \
  X(FadeNearDistance, float, 5.0f, A, P, nullptr)                                                                \
  X(FadeNearInterval, float, 50.0f, A, P, nullptr)                                                               \
  X(FadeFarDistance, float, 2500.0f, A, P, nullptr)                                                              \
  X(FadeFarInterval, float, 50.0f, A, P, nullptr)                                                                \
  X(SoftEdgeFadeDistance, float, 0.1f, A, P, nullptr)                                                            \
  X(ProceduralAttenuationConstant, float, 0.0f, A, P, nullptr)                                                   \
  X(ProceduralAttenuationLinear, float, 1.0f, A, P, nullptr)                                                     \
  X(ProceduralAttenuationQuadratic, float, 0.0f, A, P, nullptr)                                                  \
  X(FlipbookHorizontalImages, uint32_t, 1u, A, P, nullptr)                                                       \
  X(FlipbookVerticalImages, uint32_t, 1u, A, P, nullptr)                                                         \
  X(FlipbookFramerate, uint32_t, 1u, A, P, nullptr)                                                              \
  X(FlowFrequency, float, 1.0f, A, P, nullptr)                                                                   \
  X(FlowStrength, float, 0.2f, A, P, nullptr)                                                                    \
  X(DistortStrength, float, 0.2f, A, P, nullptr)                                                                 \
  X(DistortChromashiftStrength, float, 0.0f, A, P, nullptr)                                                      \
  X(DissolveFadeThreshold, glm::vec4, glm::vec4(0.2f), A, P, nullptr)                                            \
  X(TrailSegments, uint32_t, 4u, B, P, nullptr)
